/*
 * Declares the layoutkeep command line with CLI11, parses the arguments, runs the chosen command
 * and returns the exit status. The Add functions bind each option to a field of one shared
 * CommandLine, and each command's callback stores a closure in one shared Action. Parsing
 * therefore only selects the work; RunLayoutkeep starts it afterwards, when the streams and the
 * output width are put together in a Console. Help, version and usage errors leave the parser as
 * exceptions and are answered before any action runs. The closures hold the CommandLine by
 * reference, so it must live until the action has returned.
 */
#include "tools/cli.h"

#include <cstdlib>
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
#include "tools/text_table.h"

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
    bool wide = false;  // --wide: tables and paragraphs as long as their text
};

using Action = std::function<int(Console&)>;

// A CLI11 check that runs one of the layout parsers.
template <class Parse>
CLI::Validator SyntaxCheck(Parse parse, const char* syntax) {
    // CLI11 takes an empty string as valid and anything else as the error message. The parse
    // result is only tested for success and then dropped. The syntax text is captured as a bare
    // pointer, so it must live as long as the app.
    return CLI::Validator(
        [parse, syntax](std::string& text) -> std::string {
            return parse(text) ? std::string()
                               : "expected " + std::string(syntax) + ", got '" + text + "'";
        },
        "");
}

// The options a command's console output fits the terminal with.
void AddWideFlag(CLI::App* command, CommandLine& line) {
    // All commands with this flag write to the same field, which RunLayoutkeep reads once when it
    // chooses the width.
    command->add_flag("--wide", line.wide,
                      "print tables and lines in full, however wide (else they\n"
                      "fit COLUMNS, else the terminal's width, else 80)");
}

void AddFileCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* show = app.add_subcommand("show", "List the saved windows of a settings file");
    // The empty type name keeps CLI11 from printing a type word after FILE in the help.
    show->add_option("FILE", line.show.file, "an XML or legacy text settings file")
        ->required()
        ->type_name("");
    show->add_flag("--tables", line.show.tables, "also list every saved column and row");
    show->add_flag("--json", line.show.json, "print JSON instead of text (docs/tool.md)");
    AddWideFlag(show, line);
    show->footer(
        "A legacy file is read on a screen of its own resolution: windows that lie on no\n"
        "monitor of that screen are shown at (100, 100), as the library reads them.\n"
        "Example: layoutkeep show --tables settings.xml");
    // The callback runs during parsing and only records what to do. Capturing by reference is
    // sound although this function has returned by then: line and action are references
    // themselves, so the closures reach the objects in RunLayoutkeep.
    show->callback([&] { action = [&](Console& c) { return RunShow(line.show, c); }; });

    CLI::App* convert =
        app.add_subcommand("convert", "Write a settings file as an XML settings file");
    convert->add_option("IN", line.convert.in, "an XML or legacy text settings file")
        ->required()
        ->type_name("FILE");
    convert
        ->add_option("OUT", line.convert.out,
                     "the XML file to write (may be IN itself; - for\n"
                     "standard output)")
        ->required()
        ->type_name("FILE");
    // Two spellings of one flag; either sets force.
    convert->add_flag("--force,--partial", line.convert.force,
                      "convert a damaged file anyway: the windows read before\n"
                      "the damage (IN is kept as IN.damaged when OUT is IN)");
    // The order of the monitors matters, since the first is the primary. The check rejects a
    // malformed value during parsing, before RunConvert can touch a file.
    convert
        ->add_option("--monitor", line.convert.monitors,
                     "a monitor of the desk a legacy file came from; repeat\n"
                     "for more, the first is the primary")
        ->type_name("WxH[+X+Y]")
        ->check(SyntaxCheck(ParseMonitorSpec, kMonitorSyntax));
    convert->add_flag("--fit", line.convert.fit,
                      "move a legacy file's windows that lie on no monitor of\n"
                      "the desk to (100, 100), as an application reading the\n"
                      "file does (else they keep their places)");
    AddWideFlag(convert, line);
    convert->footer(
        "OUT is replaced in one step: it is either complete or left as it was. A file\n"
        "cut off or damaged partway is refused unless --force is given. A legacy file's\n"
        "windows that lie on no monitor of the desk (by default one monitor of the\n"
        "file's own resolution; --monitor as for render) are listed and keep their\n"
        "places, or are moved to (100, 100) with --fit. With OUT - the XML goes to\n"
        "standard output and the report to standard error.\n"
        "Example: layoutkeep convert positions.txt positions.xml --monitor 1920x1080\n"
        "         --monitor 1280x1024-1280+0");
    convert->callback([&] { action = [&](Console& c) { return RunConvert(line.convert, c); }; });
}

void AddStoreCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* store =
        app.add_subcommand("store", "Inspect or upgrade the store file of the settings store");
    // Exactly one of the nested commands is needed, so a bare "store" is a usage error. That is
    // also why store has no callback of its own: only dump and upgrade set the action.
    store->require_subcommand(1);

    CLI::App* dump =
        store->add_subcommand("dump", "List the version and the entries of a store file");
    dump->add_option("FILE", line.storeDump.file, "a store file")->required()->type_name("");
    dump->add_flag("--json", line.storeDump.json, "print JSON instead of text (docs/tool.md)");
    AddWideFlag(dump, line);
    dump->footer(
        "Entries are listed in key order. Values of 4 bytes are shown as numbers,\n"
        "NUL-terminated UTF-16 texts as text, anything else as hex.\n"
        "Example: layoutkeep store dump docking.dat");
    dump->callback([&] { action = [&](Console& c) { return RunStoreDump(line.storeDump, c); }; });

    CLI::App* upgrade =
        store->add_subcommand("upgrade", "Rewrite an older store file as the current version");
    upgrade->add_option("FILE", line.storeUpgrade.file, "a store file")->required()->type_name("");
    AddWideFlag(upgrade, line);
    upgrade->footer(
        "Version 0 keys are moved onto the virtual root HKEY_KARVEX_VIRTUAL_STORE.\n"
        "The file is replaced in one step; a damaged file is left as it is.\n"
        "Example: layoutkeep store upgrade docking.dat");
    // Same scheme as the other commands: the file is not opened during parsing, only when
    // RunLayoutkeep calls the action.
    upgrade->callback(
        [&] { action = [&](Console& c) { return RunStoreUpgrade(line.storeUpgrade, c); }; });
}

void AddRenderCommand(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* render =
        app.add_subcommand("render", "Draw where saved windows would open on a desktop (SVG)");
    render->add_option("FILE", line.render.file, "an XML or legacy text settings file")
        ->required()
        ->type_name("");
    // Uses the same parser and syntax text as --monitor of convert, so both commands accept the
    // same specifications.
    render
        ->add_option("--monitor", line.render.monitors,
                     "a monitor; repeat for more, the first is the primary")
        ->type_name("WxH[+X+Y]")
        ->check(SyntaxCheck(ParseMonitorSpec, kMonitorSyntax));
    // Optional, unlike the output below; a value that ParseTaskbarSpec refuses ends as a usage
    // error before anything is drawn.
    render
        ->add_option("--taskbar", line.render.taskbar,
                     "the taskbar along an edge of the primary (40 px\n"
                     "thick unless :N says), or at a rectangle")
        ->type_name("EDGE[:N]|WxH+X+Y")
        ->check(SyntaxCheck(ParseTaskbarSpec, kTaskbarSyntax));
    render
        ->add_option("-o,--output", line.render.output,
                     "the SVG file to write (- for standard output)")
        ->required()
        ->type_name("FILE");
    AddWideFlag(render, line);
    render->footer(
        "Without --monitor the file's own resolution is one primary monitor. A monitor\n"
        "without +X+Y goes right of the one before; 1280x1024-1280+0 lies left of the\n"
        "primary. EDGE is bottom, top, left or right. Each window is opened as an\n"
        "application would open it; one that would not open at its saved place is drawn\n"
        "where it opens instead, with its saved outline, and marked. With -o - the\n"
        "picture goes to standard output and the table to standard error.\n"
        "Example: layoutkeep render settings.xml --monitor 1920x1080\n"
        "         --monitor 1280x1024-1280+0 --taskbar bottom:40 -o desk.svg");
    render->callback([&] { action = [&](Console& c) { return RunRender(line.render, c); }; });
}

void AddDemoCommand(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* demo = app.add_subcommand("demo", DemoSummary());
    demo->add_option("--dir", line.demo.dir,
                     "where to write the settings files, the store file and\n"
                     "the pictures (default: a new folder in the system's\n"
                     "temporary folder)")
        ->type_name("DIR");
    AddWideFlag(demo, line);
    demo->footer(DemoFooter() +
                 "Files of an earlier demo in DIR are replaced.\n"
                 "Example: layoutkeep demo --dir /tmp/demo");
    // The environment is read inside the callback, so a bad value in these variables can only
    // affect the demo command and never the others.
    demo->callback([&] {
        // What scripts/wine-demo asks of the demo, through its environment.
        const char* pause = std::getenv(kDemoScreenshotsVariable);
        // The null test must come first, because a string_view cannot be built from a null
        // pointer. Only the exact text "1" turns the pause on; "true" or "01" leave it off.
        line.demo.plan.pauseForScreenshots = pause != nullptr && std::string_view(pause) == "1";
        const std::optional<std::string> problem = ReadDemoPlan(
            std::getenv(kDemoRunsVariable), std::getenv(kDemoUnpluggedVariable), &line.demo.plan);
        // The problem is captured by value because it is a local of this callback, which has
        // returned when the action runs; a reference would dangle. It is reported from the action
        // because the error stream only becomes available there, through the Console.
        action = [&, problem](Console& c) {
            return problem ? ReportUsageError(c.err, *problem, "demo") : RunDemo(line.demo, c);
        };
    });
}

void AddIdCommands(CLI::App& app, CommandLine& line, Action& action) {
    CLI::App* id = app.add_subcommand("id", "Print the window id a window name gives");
    id->add_option("NAME", line.id.name, "the window name (UTF-8)")->required()->type_name("TEXT");
    // Not marked as required, so the name may stand alone.
    id->add_option("N", line.id.number,
                   "a number combined with the name, as HashID(name, n)\n"
                   "(0 to 4294967295)")
        ->type_name("");
    id->footer("Example: layoutkeep id \"Main frame\"");
    id->callback([&] { action = [&](Console& c) { return RunId(line.id, c); }; });

    CLI::App* defaultId =
        app.add_subcommand("default-id", "Print the default id of a member of a window family");
    // Both numbers are required here, unlike N of the id command.
    defaultId->add_option("GROUP", line.defaultId.group, "the family's group number")
        ->required()
        ->type_name("N");
    defaultId->add_option("INDEX", line.defaultId.index, "the member's index (0 to 99)")
        ->required()
        ->type_name("N");
    defaultId->footer("Example: layoutkeep default-id 1 5   (gives 66105)");
    defaultId->callback(
        [&] { action = [&](Console& c) { return RunDefaultId(line.defaultId, c); }; });
}

// "store dump" when the command line chose that command; empty before one.
std::string SelectedCommand(const CLI::App& app) {
    // Without an argument get_subcommands gives the commands found on the line, not those
    // declared. The loop goes down one level a turn: for "store dump" it appends "store", then
    // "dump", and stops because dump has none below it.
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
    const CLI::App* current = &app;
    std::string path;
    // Starts at 1 because args[0] is the program's name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.empty() || word[0] == '-') continue;  // the top levels have flags only
        // The path grows before the word is looked up, so an unknown word is reported with the
        // commands that led to it, as in "store bogus".
        path += (path.empty() ? "" : " ") + word;
        const CLI::App* next = nullptr;
        // An empty filter gives every declared command, whether it was used or not; the form
        // without an argument would give only those already parsed.
        for (const CLI::App* sub : current->get_subcommands({})) {
            if (sub->get_name() == word) next = sub;
        }
        if (next == nullptr) return path;
        // A command without commands of its own ends the search: the words after it are its
        // arguments. In "show a b" neither a nor b is taken for a command.
        if (next->get_subcommands({}).empty()) return std::nullopt;
        current = next;
    }
    // The words ran out at a level that has commands, as with a bare "store": a command is
    // lacking, but none is unknown.
    return std::nullopt;
}

}  // namespace

int RunLayoutkeep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  std::size_t columns) {
    CLI::App app("Shows, converts and pictures Layoutkeep settings and store files.", "layoutkeep");
    app.set_version_flag("--version", std::string("layoutkeep ") + LkpVersion(),
                         "Print the version and exit");
    // Zero commands are allowed so that a bare "layoutkeep" parses and gets the help below; a
    // second command on one line is refused.
    app.require_subcommand(0, 1);
    // Option names in a column of 24, so that a help line fits 80 columns.
    app.get_formatter()->column_width(24);
    app.footer(
        "Exit status: 0 success, 1 a file cannot be read or written or is damaged,\n"
        "2 a usage error.\n"
        "Run 'layoutkeep COMMAND --help' for the options of a command.");

    // Both must be declared in this function and stay in place, because the options and callbacks
    // registered next keep references to them until the action has run.
    CommandLine line;
    Action action;
    AddFileCommands(app, line, action);
    AddIdCommands(app, line, action);
    AddStoreCommands(app, line, action);
    AddRenderCommand(app, line, action);
    AddDemoCommand(app, line, action);

    // The pointers refer to the strings in args, which stay unchanged during the parse. The first
    // one is taken as the program name, as in main.
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    try {
        // The help and version requests are thrown as classes derived from ParseError, so their
        // handlers must come before the general one; otherwise "--help" would be reported as a
        // usage error. For them app.exit prints the text to out and gives status 0.
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // Asked only after a failed parse. A mistyped command gets a message that names it, so
        // "layoutkeep bogus" gives "unknown command 'bogus'".
        if (auto unknown = UnknownCommand(app, args)) {
            return ReportUsageError(err, "unknown command '" + *unknown + "'");
        }
        // Other errors keep the parser's own text, together with the command reached so far, which
        // is empty if there was none.
        return ReportUsageError(err, e.what(), SelectedCommand(app));
    }
    // The action is still empty when no command's callback ran; calling it in that state would
    // throw.
    if (!action) {
        // No command at all: what the program does and how to ask for more.
        out << app.help();
        return kExitOk;
    }
    // With --wide the given number of columns is ignored.
    Console console{out, err, line.wide ? kUnlimitedWidth : columns};
    // The command's result becomes the exit status of the program's run.
    return action(console);
}

}  // namespace lkptool
