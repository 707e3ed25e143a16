/*
 * Turns a command line into one call of a command's run function. The Add functions register
 * subcommands whose options CLI11 writes straight into one shared CommandLine, and whose callbacks
 * store a pending Action instead of doing the work. RunLayoutkeep registers them, parses, and runs
 * the stored action once the parse has succeeded. If the parse fails, two helpers walk the command
 * tree to find an unknown command word or the command chosen so far. The CommandLine and the
 * Action must outlive parse and run, since options and callbacks refer to them.
 */
#include "tools/cli.h"

#include <functional>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "platform/version.h"
#include "tools/convert_command.h"
#include "tools/demo_command.h"
#include "tools/desktop_layout.h"
#include "tools/diagnostics.h"
#include "tools/id_commands.h"
#include "tools/render_command.h"
#include "tools/show_command.h"
#include "tools/store_commands.h"

namespace lkptool {

namespace {

// The options of every command, filled by the parser; only the chosen
// command's part is used.
struct CommandLine {
    ShowOptions show;
    ConvertOptions convert;
    IdOptions id;
    DefaultIdOptions defaultId;
    StoreDumpOptions storeDump;
    StoreUpgradeOptions storeUpgrade;
    RenderOptions render;
    DemoOptions demo;
};

using Action = std::function<int(Console&)>;

// A CLI11 check that runs one of the layout parsers.
template <class Parse>
CLI::Validator SyntaxCheck(Parse parse, const char* syntax) {
    // CLI11 takes an empty string as a pass and any other text as the error, so `--monitor abc`
    // gives "expected ", the syntax text, then ", got 'abc'". The option keeps the text as typed,
    // not the parsed value. `syntax` is held as a pointer, so its text must live as long as the
    // app.
    return CLI::Validator(
        [parse, syntax](std::string& text) -> std::string {
            return parse(text) ? std::string()
                               : "expected " + std::string(syntax) + ", got '" + text + "'";
        },
        "SPEC");
}

// The callbacks capture `line` and `action` by reference and run after this function has returned.
// That works because both refer to objects of RunLayoutkeep; a local such as `show`, captured the
// same way, would be gone by then.
void AddFileCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* show = app.add_subcommand(
        "show", "List the screen resolution and every saved window of a settings file");
    show->add_option("FILE", line.show.file, "an XML or legacy text settings file")->required();
    show->add_flag("--tables", line.show.tables, "also list every saved column and row");
    show->add_flag("--json", line.show.json, "print JSON instead of text");
    show->footer(
        "A legacy file is read on a screen of its own resolution: windows that lie on no\n"
        "monitor of that screen are shown at (100, 100), as the library reads them.\n"
        "Example: layoutkeep show --tables settings.xml");
    // CLI11 calls this during app.parse, and it stores the work without starting it. The command
    // thus runs outside the try block around the parse, where its exceptions cannot be mistaken
    // for parse errors.
    show->callback([&] { action = [&](Console& c) { return RunShow(line.show, c); }; });

    CLI::App* convert =
        app.add_subcommand("convert", "Write any readable settings file as an XML settings file");
    // Positionals are filled in the order they are added, so IN must be registered before OUT.
    convert->add_option("IN", line.convert.in, "an XML or legacy text settings file")->required();
    convert->add_option("OUT", line.convert.out, "the XML file to write (may be IN itself)")
        ->required();
    convert->add_flag("--force,--partial", line.convert.force,
                      "convert a damaged file anyway: only the windows read before the damage\n"
                      "(IN is first kept as IN.damaged when OUT is IN itself)");
    // A repeated --monitor appends to the vector in command-line order, which makes the first one
    // the primary. The check runs during the parse, so a malformed monitor is a usage error before
    // the input file is opened.
    convert
        ->add_option("--monitor", line.convert.monitors,
                     "a monitor WxH[+X+Y] of the desk the file came from; repeat for more,\n"
                     "the first is the primary")
        ->check(SyntaxCheck(ParseMonitorSpec, kMonitorSyntax));
    convert->footer(
        "OUT is replaced in one step: it is either complete or left as it was. A file cut\n"
        "off or damaged partway is refused unless --force is given. A legacy file's windows\n"
        "that lie on no monitor of the desk (by default one monitor of the file's own\n"
        "resolution; --monitor as for render) are moved to (100, 100) and listed.\n"
        "Example: layoutkeep convert positions.txt positions.xml --monitor 1920x1080\n"
        "         --monitor 1280x1024-1280+0");
    convert->callback([&] { action = [&](Console& c) { return RunConvert(line.convert, c); }; });
}

void AddStoreCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* store = app.add_subcommand(
        "store", "Inspect or upgrade the store file of the redirected settings store");
    // Exactly one of dump and upgrade has to follow. `store` has no callback of its own, so
    // without this rule `layoutkeep store` would parse and leave no action to run.
    store->require_subcommand(1);

    CLI::App* dump =
        store->add_subcommand("dump", "List the version and every entry of a store file");
    dump->add_option("FILE", line.storeDump.file, "a store file")->required();
    dump->add_flag("--json", line.storeDump.json, "print JSON instead of text");
    dump->footer(
        "Values of 4 bytes are shown as numbers, NUL-terminated UTF-16 texts as text,\n"
        "anything else as hex. Example: layoutkeep store dump docking.dat");
    dump->callback([&] { action = [&](Console& c) { return RunStoreDump(line.storeDump, c); }; });

    CLI::App* upgrade = store->add_subcommand(
        "upgrade", "Rewrite a store file of an older version as the current one");
    upgrade->add_option("FILE", line.storeUpgrade.file, "a store file")->required();
    upgrade->footer(
        "Version 0 keys are moved onto the virtual root HKEY_KARVEX_VIRTUAL_STORE.\n"
        "The file is replaced in one step; a damaged file is left as it is.\n"
        "Example: layoutkeep store upgrade docking.dat");
    upgrade->callback(
        [&] { action = [&](Console& c) { return RunStoreUpgrade(line.storeUpgrade, c); }; });
}

void AddRenderCommand(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* render = app.add_subcommand(
        "render", "Draw where the saved windows of a settings file would open on a desktop (SVG)");
    render->add_option("FILE", line.render.file, "an XML or legacy text settings file")->required();
    render
        ->add_option("--monitor", line.render.monitors,
                     "a monitor WxH[+X+Y]; repeat for more, the first is the primary")
        ->check(SyntaxCheck(ParseMonitorSpec, kMonitorSyntax));
    render
        ->add_option("--taskbar", line.render.taskbar,
                     "the taskbar: bottom|top|left|right[:THICKNESS] on the primary, or WxH+X+Y")
        ->check(SyntaxCheck(ParseTaskbarSpec, kTaskbarSyntax));
    render->add_option("-o,--output", line.render.output, "the SVG file to write")->required();
    render->footer(
        "Without --monitor the file's own resolution is one primary monitor. A monitor\n"
        "without +X+Y goes right of the one before; 1280x1024-1280+0 lies left of the primary.\n"
        "Each window is opened as an application would open it; one that would not open at\n"
        "its saved place is drawn where it opens instead, with its saved outline, and marked.\n"
        "Example: layoutkeep render settings.xml --monitor 1920x1080 --monitor 1280x1024-1280+0\n"
        "         --taskbar bottom:40 -o desk.svg");
    render->callback([&] { action = [&](Console& c) { return RunRender(line.render, c); }; });
}

void AddDemoCommand(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* demo = app.add_subcommand(
        "demo", "Run an example application three times on a simulated two-monitor desktop");
    demo->add_option("--dir", line.demo.dir,
                     "where to write the settings file, the store file and the pictures\n"
                     "(default: a new folder in the system's temporary folder)");
    demo->add_flag("--pause-for-screenshots", line.demo.pauseForScreenshots,
                   "after each run's windows open, make DIR/run-N.ready and wait until it is\n"
                   "removed, so that a screenshot of the screen can be taken (scripts/demo)");
    demo->footer(
        "Run 1 starts with nothing saved and its user rearranges the windows; run 2 opens them\n"
        "where they were left; before run 3 the left monitor is unplugged, and the windows\n"
        "that were on it open at (100, 100). Files of an earlier demo in DIR are replaced.\n"
        "The Windows build runs runs 1 and 2 on the real screen, with real windows.\n"
        "Example: layoutkeep demo --dir /tmp/demo");
    demo->callback([&] { action = [&](Console& c) { return RunDemo(line.demo, c); }; });
}

void AddIdCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* id = app.add_subcommand("id", "Print the window id that a window name gives");
    id->add_option("NAME", line.id.name, "the window name (UTF-8)")->required();
    // N is optional and comes after NAME, so a single word is taken as the name even if it looks
    // like a number: `id 5` makes "5" the name.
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

// "store dump" when the command line chose that command; empty before one.
std::string SelectedCommand(const CLI::App& app) {
    // Without an argument, get_subcommands() gives the commands the parser has matched, not those
    // registered. One is admitted per level, so front() is that one. For `store dump` the first
    // round gives "store", the second appends " dump", and dump has nothing below it, which ends
    // the loop.
    std::string command;
    const CLI::App* current = &app;
    while (!current->get_subcommands().empty()) {
        current = current->get_subcommands().front();
        command += (command.empty() ? "" : " ") + current->get_name();
    }
    return command;
}

// The command word the line names that is no command ("bogus", "store bogus"),
// following the line down through commands that have commands of their own.
std::optional<std::string> UnknownCommand(const CLI::App& app,
                                          const std::vector<std::string>& args) {
    // Works on the raw words, whatever the failed parse recorded. With {"layoutkeep", "store",
    // "bogus"}, "store" matches and has commands below it, so the walk goes down; "bogus" matches
    // none of them, and "store bogus" is returned.
    const CLI::App* current = &app;
    std::string path;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.empty() || word[0] == '-') continue;  // the top levels have flags only
        path += (path.empty() ? "" : " ") + word;
        const CLI::App* next = nullptr;
        // Passing a filter, here an empty one, makes get_subcommands list the registered commands
        // instead of the matched ones.
        for (const CLI::App* sub : current->get_subcommands({})) {
            if (sub->get_name() == word) next = sub;
        }
        if (next == nullptr) return path;
        // A command without commands of its own ends the walk, because the words after it are its
        // arguments. In `show bogus.xml` the file name is therefore not taken for an unknown
        // command.
        if (next->get_subcommands({}).empty()) return std::nullopt;
        current = next;
    }
    return std::nullopt;
}

}  // namespace

int RunLayoutkeep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("Shows, converts and pictures Layoutkeep settings and store files.", "layoutkeep");
    app.set_version_flag("--version", std::string("layoutkeep ") + LkpVersion(),
                         "Print the version and exit");
    // A line without a command fails the parse. --help and --version leave the parse by exceptions
    // of their own, so they need no command.
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 success, 1 a file cannot be read or written or is damaged, 2 usage error.\n"
        "Run 'layoutkeep COMMAND --help' for the options of a command.");

    CommandLine line;
    Action action;
    AddFileCommands(app, line, action);
    AddIdCommands(app, line, action);
    AddStoreCommands(app, line, action);
    AddRenderCommand(app, line, action);
    AddDemoCommand(app, line, action);

    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // its handler; otherwise --help would be reported as a usage error. For them app.exit prints
    // to `out` and returns 0.
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // The walk comes first, so that a misspelt command is named in full whatever message the
        // parser gave. If the command words are fine, the parser's message goes out with the
        // command selected so far, "show" for a `show` without FILE.
        if (auto unknown = UnknownCommand(app, args)) {
            return ReportUsageError(err, "unknown command '" + *unknown + "'");
        }
        return ReportUsageError(err, e.what(), SelectedCommand(app));
    }
    Console console{out, err};
    // Calling an empty std::function throws, hence the test. The parse rules already demand a
    // command, so the usage error is a fallback.
    return action ? action(console) : ReportUsageError(err, "no command given");
}

}  // namespace lkptool
