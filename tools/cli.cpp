#include "tools/cli.h"

#include <functional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "platform/version.h"
#include "tools/diagnostics.h"
#include "tools/id_commands.h"

namespace lkptool {

namespace {

// The options of every command, filled by the parser; only the chosen
// command's part is used.
struct CommandLine {
    IdOptions id;
    DefaultIdOptions defaultId;
};

using Action = std::function<int(Console&)>;

void AddIdCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* id = app.add_subcommand("id", "Print the window id that a window name gives");
    id->add_option("NAME", line.id.name, "the window name (UTF-8)")->required();
    id->add_option("N", line.id.number,
                   "a number combined with the name, as HashID(name, n) (0 to 4294967295)");
    id->footer("Example: layoutkeep id \"Main frame\"");
    id->callback([&] { action = [&](Console& c) { return RunId(line.id, c); }; });

    CLI::App* defaultId = app.add_subcommand(
        "default-id", "Print the default id of a member of a numbered window family");
    defaultId->add_option("GROUP", line.defaultId.group, "the family's group number")->required();
    defaultId->add_option("INDEX", line.defaultId.index, "the member's index (0 to 99)")
        ->required();
    defaultId->footer("Example: layoutkeep default-id 1 5   (gives 66105)");
    defaultId->callback(
        [&] { action = [&](Console& c) { return RunDefaultId(line.defaultId, c); }; });
}

}  // namespace

int RunLayoutkeep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("Shows, converts and pictures Layoutkeep settings and store files.", "layoutkeep");
    app.set_version_flag("--version", std::string("layoutkeep ") + LkpVersion(),
                         "Print the version and exit");
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 success, 1 a file cannot be read or written or is damaged, 2 usage error.\n"
        "Run 'layoutkeep COMMAND --help' for the options of a command.");

    CommandLine line;
    Action action;
    AddIdCommands(app, line, action);

    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return ReportUsageError(err, e.what());
    }
    Console console{out, err};
    return action ? action(console) : ReportUsageError(err, "no command given");
}

}  // namespace lkptool
