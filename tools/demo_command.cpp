/*
 * Plays the life of an example application several times over in one folder, printing and drawing
 * what each start restored. RunDemo picks or makes the folder, copies the plan and passes it to
 * RunDemoScenario, then turns a returned problem or an exception into an exit code. Within a run
 * the order matters: Start reads the two files and opens the windows, these are reported and
 * drawn, run 1 rearranges them, and Exit writes the files the next run reads. What carries over
 * between runs is those files, the desk with its monitors, and the process-wide store settings,
 * which StoreSettingsReset clears at the end.
 */
#include "tools/demo_command.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ostream>
#include <random>
#include <thread>

#include "model/setting_map.h"
#include "platform/gen/utf.h"
#include "platform/mfc/csettings_store_sp.h"
#include "store/settings_store.h"
#include "store/store_file.h"
#include "tools/desk.h"
#include "tools/desktop_layout.h"
#include "tools/desktop_picture.h"
#include "tools/file_bytes.h"
#include "tools/number_text.h"
#include "tools/text_table.h"

namespace lkptool {

namespace {

struct RunPlan {
    std::u16string productVersion;
    const char* heading;
    // A file name inside the demo folder; run 1 also writes a second picture, run-1-at-exit.svg,
    // which is not listed here.
    const char* picture;
};

// RunDemoScenario relies on the positions: index 0 is the run whose user rearranges windows, index
// 2 the one before which a monitor goes, and the plan's run numbers are clamped to 1 to 3. The
// version rises between the first two entries so that run 2 has to find a docking layout written
// under 4.0.
const RunPlan kRuns[] = {
    {u"4.0", "Run 1: the first start; nothing has been saved yet", "run-1.svg"},
    {u"4.1",
     "Run 2: the next start (product version 4.1 now): every window opens where it was left",
     "run-2.svg"},
    {u"4.1", "Run 3: monitor 2 has been unplugged: the windows that were on it open at (100, 100)",
     "run-3.svg"},
};

// "Table of the main frame: Name 220 px, Modified 140 px, Size 90 px; hidden: Type (the saved
// layout)".
std::string ColumnsText(const std::vector<DemoColumn>& columns) {
    // Sorts pointers, so the caller's columns keep their order and are not copied; the pointers
    // hold only as long as that vector is unchanged.
    std::vector<const DemoColumn*> order;
    for (const DemoColumn& c : columns) order.push_back(&c);
    // Stable, so columns with equal positions stay in the order the application lists them.
    std::stable_sort(order.begin(), order.end(), [](const DemoColumn* a, const DemoColumn* b) {
        return a->layout.m_nPosition < b->layout.m_nPosition;
    });
    std::string shown;
    std::string hidden;
    bool saved = false;
    for (const DemoColumn* c : order) {
        // One column from the saved layout is enough for the whole table to be called saved.
        saved = saved || c->fromSavedLayout;
        if (c->layout.m_bVisible) {
            shown += (shown.empty() ? "" : ", ") + c->title + " " +
                     std::to_string(c->layout.m_nWidth) + " px";
        } else {
            hidden += (hidden.empty() ? "" : ", ") + c->title;
        }
    }
    std::string text = "Table of the main frame: " + shown;
    if (!hidden.empty()) text += "; hidden: " + hidden;
    return text + (saved ? " (the saved layout)" : " (the default layout: no columns saved yet)");
}

std::string DockingText(const std::optional<DockingLayout>& docking,
                        const std::u16string& writtenUnder, const std::u16string& readUnder) {
    // An absent layout is an ordinary result, as in run 1, which starts with the store file
    // removed; the two versions are then not used.
    if (!docking) return "Docking layout: none in the store yet";
    std::string text = "Docking layout from the store:";
    // Appended piece by piece (GCC 12 -O3 -Wrestrict false positive on the
    // concatenated temporaries).
    for (const DockingPane& pane : docking->panes) {
        text += ' ';
        text += Gen::Utf16ToUtf8(pane.title);
        text += pane.docked ? " docked at " : " floating at ";
        text += PlaceText(pane.rect);
        text += ';';
    }
    text += " written under product version ";
    text += Gen::Utf16ToUtf8(writtenUnder);
    // Run 2 reads under 4.1 what run 1 wrote under 4.0, so it gets this clause; run 3 reads under
    // 4.1 what run 2 wrote under 4.1, so it does not.
    if (writtenUnder != readUnder) {
        text += ", found by ";
        text += Gen::Utf16ToUtf8(readUnder);
        text += " under the virtual root";
    }
    return text;
}

// A path as one word for a POSIX shell: quoted when it holds anything but
// letters, digits and / . _ - : (a Windows path's backslashes included).
std::string ShellWord(const std::string& path) {
    // An empty path is not plain: it must come out as a pair of quotes, or the shell would drop
    // the argument. The cast is needed because isalnum is undefined for negative char values,
    // which UTF-8 bytes can be.
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::strchr("/._-:+,=@%", c) != nullptr;
    });
    if (plain) return path;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the path closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The result completes a sentence of the form "demo-docking.dat holds ...". A file that cannot be
// read or parsed is therefore described in the text, and the demo goes on.
std::string StoreSummary(const std::filesystem::path& path) {
    std::string problem;
    const std::optional<std::string> bytes = ReadFileBytes(path, &problem);
    if (!bytes) return problem;
    const Lkp::StoreFileContent content = Lkp::ParseStoreFile(*bytes);
    if (!content.ok()) return "damaged: " + content.error->what;
    return CountText(content.entries.size(), "entry", "entries") + ", store file version " +
           std::to_string(content.version.value_or(0));
}

// Which side of `primary` a taskbar lies along, and how thick it is; nothing
// when it does not lie along that monitor's edge.
std::optional<std::string> TaskbarText(const RECT& primary, const RECT& bar) {
    // A bar that does not span the monitor's width must span its height, or it lies along no edge.
    // On a primary of 0,0 to 1920,1080, a bar of 0,0 to 48,1080 fails the width test, passes the
    // height test and gives "left (48 px)"; a bar of 0,1040 to 1920,1080 spans the width and gives
    // "bottom (40 px)".
    if (bar.left > primary.left || bar.right < primary.right) {
        if (bar.top > primary.top || bar.bottom < primary.bottom) return std::nullopt;
        const char* side = bar.left <= primary.left ? "left" : "right";
        return std::string(side) + " (" + std::to_string(RectWidth(bar)) + " px)";
    }
    const char* side = bar.top <= primary.top ? "top" : "bottom";
    return std::string(side) + " (" + std::to_string(RectHeight(bar)) + " px)";
}

void PrintDesktop(std::ostream& out, std::size_t width) {
    out << "The desktop:\n";
    const std::vector<DeskMonitor> monitors = DeskMonitors();
    // Looked up before the loop, because a monitor listed ahead of the primary one is compared
    // with it too.
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const DeskMonitor& m) { return m.primary; });
    const std::optional<RECT> taskbar = DeskTaskbar();
    int number = 0;
    for (const DeskMonitor& monitor : monitors) {
        ++number;
        std::string line = "monitor " + std::to_string(number) + ": " + MonitorText(monitor);
        if (monitor.primary) {
            line += ", the primary one";
            const std::optional<std::string> bar =
                taskbar ? TaskbarText(monitor.rect, *taskbar) : std::nullopt;
            if (bar) line += ", with a taskbar along its " + *bar;
        } else if (primary != monitors.end() && monitor.rect.right <= primary->rect.left) {
            line += ", left of the primary one";
        }
        PrintWrapped(out, line, width, "  ", "    ");
    }
}

// Tells whoever takes screenshots of the screen that the windows of
// `picture` are showing, by making `<picture>.ready` in `dir`, and waits
// (painting the windows) until that file is removed, for up to a minute.
void PauseForScreenshot(const std::filesystem::path& dir, const std::string& picture,
                        std::ostream& out) {
    const std::filesystem::path ready = dir / (picture + ".ready");
    // Pumped before the file appears, so that the windows get a chance to paint before the script
    // is told to look.
    PumpWindowMessages();
    if (!WriteOutputFile(ready, picture + "\n")) {
        out << "  (no screenshot: cannot write " << ready.string() << ")\n";
        return;
    }
    // A steady clock, so a change of the system time neither shortens nor stretches the minute.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code ec;
    // With the error_code overload a failed check counts as "does not exist", which ends the wait
    // instead of throwing.
    while (std::filesystem::exists(ready, ec)) {
        if (std::chrono::steady_clock::now() > until) {
            // The marker is taken away on timeout too, so a late script does not photograph
            // windows that have moved on.
            std::filesystem::remove(ready, ec);
            out << "  (no screenshot of " << picture << ": nobody took it within a minute)\n";
            return;
        }
        PumpWindowMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Returns nothing on success; a returned text names the path, and RunDemoScenario passes it on and
// stops there.
std::optional<std::string> WritePicture(const std::filesystem::path& path,
                                        const std::vector<WindowReport>& windows,
                                        const std::string& title,
                                        const std::vector<MonitorOnRecord>& away = {}) {
    if (!WriteOutputFile(path, DrawDesktopPicture(windows, Gen::Utf8ToUtf16(title), away))) {
        return path.string() + ": cannot write the picture";
    }
    return std::nullopt;
}

// A new folder of the user's own under the system's temporary folder.
std::filesystem::path MakeTemporaryFolder(std::error_code* ec) {
    const std::filesystem::path base = std::filesystem::temp_directory_path(*ec);
    if (*ec) return {};
    std::random_device random;
    const char* const hex = "0123456789abcdef";
    // create_directory returns false without an error when the folder already exists, and then
    // another name is tried. Eight hexadecimal digits give 16^8, about 4.3 billion names, so a
    // second attempt is rare.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "layoutkeep-demo-";
        for (int i = 0; i < 8; ++i) name += hex[random() % 16];
        const std::filesystem::path dir = base / name;
        if (std::filesystem::create_directory(dir, *ec)) {
            // Replaces the permissions instead of adding to them, so that group and others lose
            // what the umask left them. If this fails, the result is an empty path and the error
            // is in ec.
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, *ec);
            return *ec ? std::filesystem::path() : dir;
        }
        if (*ec) return {};
    }
    // Reached after 100 names that were all taken: the path is empty but ec holds no error, so
    // callers must test the path.
    return {};
}

// Leaves the process's store and framework settings as they were before.
struct StoreSettingsReset {
    ~StoreSettingsReset() {
        KCLkpSettingsStore::SetSettingsFile({});
        CSettingsStoreSP::SetRuntimeClass(nullptr);
    }
};

}  // namespace

// The counts of runs are written out by hand here, in DemoFooter and in the first line
// RunDemoScenario prints; change them together with kRuns and the laptop runs.
std::string DemoSummary() {
    return DeskIsSimulated() ? "Run an example application seven times on a simulated\n"
                               "desktop: three runs on two monitors, four on a laptop"
                             : "Run an example application on this screen, with real\n"
                               "windows (runs 1 and 2)";
}

std::string DemoFooter() {
    if (!DeskIsSimulated()) {
        return "Run 1 starts with nothing saved and its user rearranges the windows; run 2 opens\n"
               "them where they were left, the table's columns as the user left them. Run 3\n"
               "needs a monitor unplugged: scripts/demo runs it under Wine, started again with\n"
               "one monitor fewer. The laptop runs need the simulated desktop of the Linux\n"
               "build.\n";
    }
    return "Run 1 starts with nothing saved and its user rearranges the windows; run 2 opens\n"
           "them where they were left; before run 3 the left monitor is unplugged, and the\n"
           "windows that were on it open at (100, 100). Then four laptop runs: a laptop with\n"
           "an external monitor, whose windows the monitor-aware class keeps, is docked,\n"
           "undocked, docked and undocked again.\n";
}

std::optional<std::string> ReadDemoPlan(const char* runs, const char* unplugged, DemoPlan* plan) {
    // Null means unset and leaves the plan as it is. A variable that is set but empty is not null,
    // and is reported as an error.
    if (runs != nullptr) {
        const std::string_view text(runs);
        if (text == "1-2") {
            plan->firstRun = 1;
            plan->lastRun = 2;
        } else if (text == "3") {
            plan->firstRun = plan->lastRun = 3;
        } else if (text != "1-3") {
            // "1-3" is accepted without setting anything, so the plan keeps the runs it came with,
            // 1 to 3 by default.
            return std::string(kDemoRunsVariable) + ": expected 1-2, 3 or 1-3, got '" +
                   std::string(text) + "'";
        }
    }
    if (unplugged != nullptr) {
        const std::optional<MonitorSpec> spec = ParseMonitorSpec(unplugged);
        // The origin is required, since the pictures draw the missing monitor at the place where
        // it stood.
        if (!spec || !spec->origin) {
            return std::string(kDemoUnpluggedVariable) + ": expected WxH+X+Y, got '" + unplugged +
                   "'";
        }
        plan->unplugged = LayOutMonitors({*spec}).front();
    }
    return std::nullopt;
}

std::optional<std::string> RunDemoScenario(const std::filesystem::path& dir, std::ostream& out,
                                           DemoResult* result, const DemoPlan& plan) {
    const bool bPauseForScreenshots = plan.pauseForScreenshots;
    const std::size_t width = plan.width;
    const DemoFiles files{dir / kDemoSettingsFile, dir / kDemoStoreFile};
    std::error_code ignored;
    // Only a plan that includes run 1 clears the files; a later start needs what earlier runs
    // left. Errors are ignored because the files are normally absent in a new folder.
    if (plan.firstRun <= 1) {
        std::filesystem::remove(files.settings, ignored);
        std::filesystem::remove(files.store, ignored);
    }
    // Declared before any DemoApplication, so it is destroyed after them, on early returns and
    // exceptions as well; the store settings stay in force while an application may still use
    // them.
    StoreSettingsReset reset;
    const auto say = [&](const std::string& text, std::string_view indent = {},
                         std::string_view hanging = {}) {
        PrintWrapped(out, text, width, indent, hanging);
    };

    PrepareDemoDesk();
    const bool bSimulated = DeskIsSimulated();
    say(bSimulated ? "Layoutkeep demo: an example application started seven times on a simulated "
                     "desktop, three times on two monitors and four times on a laptop that is "
                     "docked and undocked."
                   : "Layoutkeep demo: an example application started on this screen, with real "
                     "windows.");
    out << '\n';
    PrintDesktop(out, width);
    say(std::string("The application: a main frame with a table, a child pane and a docked pane, "
                    "an options dialog and a family of three documents. Its windows are kept in ") +
        kDemoSettingsFile + ", the framework's docking layout in the redirected settings store, " +
        kDemoStoreFile + ", both in");
    out << "  " << PathForUser(dir) << "\n";

    // The monitors unplugged so far: the pictures draw them, greyed.
    std::vector<MonitorOnRecord> away;
    // Run numbers become indexes into kRuns: 1 to 3 become 0 to 2, and a value outside the range
    // takes the nearer end. A first run after the last one makes the loop do nothing.
    const std::size_t first = static_cast<std::size_t>(std::clamp(plan.firstRun, 1, 3)) - 1;
    const std::size_t last = static_cast<std::size_t>(std::clamp(plan.lastRun, 1, 3)) - 1;
    bool bLeftOut = false;
    for (std::size_t r = first; r <= last && r < std::size(kRuns); ++r) {
        const RunPlan& run = kRuns[r];
        // The monitor has to go before the application is built below, so that Start places the
        // saved windows on the smaller desk.
        if (r == 2) {
            // Unplugged by the script that started us, or by the demo itself.
            std::optional<DeskMonitor> unplugged;
            if (plan.unplugged) {
                // The plan supplies just a rectangle, so the remaining fields are filled in here;
                // the monitor is not marked primary.
                unplugged = DeskMonitor{*plan.unplugged, *plan.unplugged, false, 96};
            } else {
                unplugged = UnplugLeftMonitor();
            }
            // Not a failure: the run is skipped with a message, and the closing hints are still
            // printed.
            if (!unplugged) {
                out << '\n';
                say("Run 3 (a monitor unplugged) needs a desk whose monitors the demo can unplug: "
                    "left out here.");
                bLeftOut = true;
                break;
            }
            away.push_back({unplugged->rect, unplugged->dpi});
        }
        out << '\n';
        say(run.heading);
        // Built anew and destroyed within each pass, so a run knows only what the previous one
        // wrote to the files.
        DemoApplication app(files, run.productVersion);
        app.Start();
        // Added in the order the runs are done: with a plan of run 3 alone, runs[0] holds run 3.
        // Taken before the picture is written, so the entry is there even if that fails.
        result->runs.push_back({app.Opened(), app.Columns(), app.RestoredDocking()});
        PrintWindowTable(app.Opened(), out, "  ", width);
        say(ColumnsText(app.Columns()), "  ", "    ");
        // The layout was last written by the previous run, so its version is the one to name.
        say(DockingText(app.RestoredDocking(), r > 0 ? kRuns[r - 1].productVersion : u"",
                        run.productVersion),
            "  ", "    ");
        if (auto problem =
                WritePicture(dir / run.picture, app.Opened(),
                             "Run " + std::to_string(r + 1) + ": where the windows open", away)) {
            return problem;
        }
        PrintLabelledPath(out, "  Picture:", dir / run.picture, width);
        if (bPauseForScreenshots) PauseForScreenshot(dir, "run-" + std::to_string(r + 1), out);

        if (r == 0) {
            out << "\n  The user rearranges the windows:\n";
            for (const std::string& change : app.RearrangeWindows())
                say(change, "    - ", "      ");
            const auto atExit = dir / "run-1-at-exit.svg";
            if (auto problem = WritePicture(atExit, app.Current(), "Run 1: the windows at exit")) {
                return problem;
            }
            PrintLabelledPath(out, "  Picture of the windows at exit:", atExit, width);
            if (bPauseForScreenshots) PauseForScreenshot(dir, "run-1-at-exit", out);
        }
        // Must come before the files are counted below, since this is what writes them.
        app.Exit();

        // A fresh map filled from disk, so the count printed is what the file holds and not what
        // the application has in memory.
        KCLkpSettingMap written;
        written.ReadSettingsFile(files.settings);
        out << "  The application exits and saves each window as it closes:\n";
        say(std::string(kDemoSettingsFile) + " holds " +
                CountText(written.Size(), "window", "windows") + "; " + kDemoStoreFile + " holds " +
                StoreSummary(files.store),
            "    ", "    ");
    }

    // The laptop runs and the hints come once the runs are all done.
    if (last < 2 && !bLeftOut) {
        // A plan that ends with run 1 or 2 stops here, without the laptop runs and the hints; a
        // script can then continue from the same folder with run 3.
        FinishDemoDesk();
        return std::nullopt;
    }
    if (bSimulated) {
        if (auto problem = RunLaptopDemo(dir, out, &result->laptopRuns, width)) return problem;
    }

    // Commands to paste into a shell: long ones go on over lines ending in a
    // backslash, an option and its value on one line.
    out << "\nLook at the files with:\n";
    const auto command = [&](std::vector<std::string> words) {
        std::string line = "  layoutkeep";
        for (const std::string& word : words) {
            // Counts one column for the space before the word and two for the trailing space and
            // backslash. At width 80, a line of 60 columns and a word of 18 make 81, so the line
            // breaks first. A word too long for any line is left whole, since splitting it would
            // break the command.
            if (width != kUnlimitedWidth &&
                DisplayWidth(line) + 1 + DisplayWidth(word) + 2 > width) {
                out << line << " \\\n";
                line = "     ";
            }
            line += " " + word;
        }
        out << line << '\n';
    };
    command({"show", "--tables", ShellWord(PathForUser(files.settings))});
    command({"store", "dump", ShellWord(PathForUser(files.store))});
    if (bSimulated) {
        // An option and its value form one element, which keeps them on the same line.
        command({"render", ShellWord(PathForUser(files.settings)), "--monitor 1920x1080",
                 "--monitor 1280x1024-1280+0", "--taskbar bottom:40", "-o desk.svg"});
    }
    PrintLabelledPath(out, "Files and pictures:", dir, width);
    FinishDemoDesk();
    return std::nullopt;
}

int RunDemo(const DemoOptions& options, Console& console) {
    std::filesystem::path dir;
    if (options.dir) {
        dir = *options.dir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The return value of create_directories is no help, being false also for a folder that
        // already exists. What counts is that no error occurred and that the path is a folder.
        if (ec || !std::filesystem::is_directory(dir)) {
            return ReportFileError(console.err, dir,
                                   "cannot make the folder" + (ec ? ": " + ec.message() : ""));
        }
    } else {
        std::error_code ec;
        dir = MakeTemporaryFolder(&ec);
        if (dir.empty()) {
            return ReportFileError(
                console.err, std::filesystem::temp_directory_path(ec),
                "cannot make a temporary folder" + (ec ? ": " + ec.message() : std::string()));
        }
    }
    DemoResult result;
    try {
        // A copy, because the options are const and the width comes from the console, whatever the
        // plan held.
        DemoPlan plan = options.plan;
        plan.width = console.width;
        if (auto problem = RunDemoScenario(dir, console.out, &result, plan)) {
            // Flushed first, so that on a shared terminal the problem appears after the progress
            // that led to it.
            console.out.flush();
            console.err << "layoutkeep: " << OneLine(*problem) << '\n';
            return kExitFileError;
        }
    } catch (const std::exception& e) {
        return ReportFileError(console.err, dir, std::string("the demo failed: ") + e.what());
    }
    return kExitOk;
}

}  // namespace lkptool
