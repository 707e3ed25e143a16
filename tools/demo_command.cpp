/*
 * Runs one example application several times in a row over the same two files and reports what
 * each start restored, as text, pictures and a DemoResult. RunDemo chooses the folder and turns
 * the outcome into an exit code; RunDemoScenario does the work there, taking the runs from kRuns
 * in order. One run's layout reaches the next through the settings file and the store file, so
 * each application must exit before the next is built. The desk is prepared before anything is
 * printed about it, and the process-wide store settings are put back when the scenario ends.
 */
#include "tools/demo_command.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <random>
#include <thread>

#include "model/setting_map.h"
#include "platform/gen/utf.h"
#include "platform/mfc/csettings_store_sp.h"
#include "store/settings_store.h"
#include "store/store_file.h"
#include "tools/desk.h"
#include "tools/file_bytes.h"
#include "tools/number_text.h"

namespace lkptool {

namespace {

// What differs from run to run. The version goes to the DemoApplication; the heading and the
// picture, a file name inside the demo's folder, serve the output alone.
struct RunPlan {
    std::u16string productVersion;
    const char* heading;
    const char* picture;
};

// The order matters: RunDemoScenario tests the index, rearranging windows in entry 0 and
// unplugging the monitor before entry 2, and takes the version that wrote the docking layout from
// the entry before.
const RunPlan kRuns[] = {
    {u"4.0", "Run 1: the first start; nothing has been saved yet", "run-1.svg"},
    {u"4.1",
     "Run 2: the next start (product version 4.1 now): every window opens where it was left",
     "run-2.svg"},
    {u"4.1", "Run 3: monitor 2 has been unplugged: the windows that were on it open at (100, 100)",
     "run-3.svg"},
};

// Sorts pointers, so the caller's columns keep their own order; columns that share a position stay
// in the order given.
void PrintColumns(const std::vector<DemoColumn>& columns, std::ostream& out) {
    std::vector<const DemoColumn*> order;
    for (const DemoColumn& c : columns) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const DemoColumn* a, const DemoColumn* b) {
        return a->layout.m_nPosition < b->layout.m_nPosition;
    });
    std::string shown;
    std::string hidden;
    bool saved = false;
    for (const DemoColumn* c : order) {
        // One saved column is enough to call the whole table saved, and hidden columns count too.
        saved = saved || c->fromSavedLayout;
        if (c->layout.m_bVisible) {
            shown += (shown.empty() ? "" : ", ") + c->title + " " +
                     std::to_string(c->layout.m_nWidth) + " px";
        } else {
            hidden += (hidden.empty() ? "" : ", ") + c->title;
        }
    }
    out << "  Table of the main frame: " << shown;
    if (!hidden.empty()) out << "; hidden: " << hidden;
    out << (saved ? " (the saved layout)\n" : " (the default layout: no columns saved yet)\n");
}

// The version in writtenUnder is the caller's word, not something read from the store. Run 2
// passes 4.0 and 4.1, which differ, so the line ends with the note on the virtual root; run 3
// passes 4.1 twice and the note is left out.
void PrintDocking(const std::optional<DockingLayout>& docking, const std::u16string& writtenUnder,
                  const std::u16string& readUnder, std::ostream& out) {
    if (!docking) {
        out << "  Docking layout: none in the store yet\n";
        return;
    }
    out << "  Docking layout from the store:";
    for (const DockingPane& pane : docking->panes) {
        out << ' ' << Gen::Utf16ToUtf8(pane.title)
            << (pane.docked ? " docked at " : " floating at ") << PlaceText(pane.rect) << ';';
    }
    out << " written under product version " << Gen::Utf16ToUtf8(writtenUnder);
    if (writtenUnder != readUnder) {
        out << ", found by " << Gen::Utf16ToUtf8(readUnder) << " under the virtual root";
    }
    out << "\n";
}

// Returns text that can follow the word "holds" in the report: a read or parse failure becomes the
// summary instead of ending the demo. Content without a version is shown as version 0.
std::string StoreSummary(const std::filesystem::path& path) {
    std::string problem;
    const std::optional<std::string> bytes = ReadFileBytes(path, &problem);
    if (!bytes) return problem;
    const Lkp::StoreFileContent content = Lkp::ParseStoreFile(*bytes);
    if (!content.ok()) return "damaged: " + content.error->what;
    return std::to_string(content.entries.size()) + " entries, store file version " +
           std::to_string(content.version.value_or(0));
}

// Which side of `primary` a taskbar lies along, and how thick it is; nothing
// when it does not lie along that monitor's edge.
std::optional<std::string> TaskbarText(const RECT& primary, const RECT& bar) {
    // A bar that does not span the monitor's width can only be a vertical one, and then it has to
    // span the full height. On a 1920 x 1080 primary at (0, 0), a bar from (0, 1040) to (1920,
    // 1080) skips this branch, its top of 1040 is greater than 0, and the result is "bottom (40
    // px)".
    if (bar.left > primary.left || bar.right < primary.right) {
        if (bar.top > primary.top || bar.bottom < primary.bottom) return std::nullopt;
        const char* side = bar.left <= primary.left ? "left" : "right";
        return std::string(side) + " (" + std::to_string(RectWidth(bar)) + " px)";
    }
    const char* side = bar.top <= primary.top ? "top" : "bottom";
    return std::string(side) + " (" + std::to_string(RectHeight(bar)) + " px)";
}

void PrintDesktop(std::ostream& out) {
    out << "The desktop:\n";
    const std::vector<DeskMonitor> monitors = DeskMonitors();
    // This is end() when no monitor is marked primary, hence the comparison before it is
    // dereferenced below.
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const DeskMonitor& m) { return m.primary; });
    const std::optional<RECT> taskbar = DeskTaskbar();
    int number = 0;
    for (const DeskMonitor& monitor : monitors) {
        ++number;
        out << "  monitor " << number << ": " << RectWidth(monitor.rect) << " x "
            << RectHeight(monitor.rect) << " at (" << monitor.rect.left << ", " << monitor.rect.top
            << ")";
        if (monitor.primary) {
            out << ", the primary one";
            const std::optional<std::string> bar =
                taskbar ? TaskbarText(monitor.rect, *taskbar) : std::nullopt;
            if (bar) out << ", with a taskbar along its " << *bar;
        } else if (primary != monitors.end() && monitor.rect.right <= primary->rect.left) {
            // The right edge is exclusive, so a 1280-pixel monitor starting at -1280 ends at 0 and
            // counts as left of a primary that starts at 0.
            out << ", left of the primary one";
        }
        out << "\n";
    }
}

// Tells whoever takes screenshots of the screen that the windows of
// `picture` are showing, by making `<picture>.ready` in `dir`, and waits
// (painting the windows) until that file is removed, for up to a minute.
void PauseForScreenshot(const std::filesystem::path& dir, const std::string& picture,
                        std::ostream& out) {
    const std::filesystem::path ready = dir / (picture + ".ready");
    // Paints the windows before the ready file appears, since a waiting script may take its
    // picture at once.
    PumpWindowMessages();
    if (!WriteOutputFile(ready, picture + "\n")) {
        out << "  (no screenshot: cannot write " << ready.string() << ")\n";
        return;
    }
    // The steady clock keeps the limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code ec;
    // An error from exists also yields false, so it ends the wait rather than throwing.
    while (std::filesystem::exists(ready, ec)) {
        if (std::chrono::steady_clock::now() > until) {
            // Takes the request back, so that no stale ready file stays in the folder.
            std::filesystem::remove(ready, ec);
            out << "  (no screenshot of " << picture << ": nobody took it within a minute)\n";
            return;
        }
        // Keeps the windows painting during the wait; the sleep below keeps the loop from
        // occupying a processor core.
        PumpWindowMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<std::string> WritePicture(const std::filesystem::path& path,
                                        const std::vector<WindowReport>& windows,
                                        const std::string& title) {
    if (!WriteOutputFile(path, DrawDesktopPicture(windows, Gen::Utf8ToUtf16(title)))) {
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
    // create_directory returns false without an error when the folder already exists, so a name
    // clash just draws another eight digits, and a folder that was there before is not returned.
    // After 100 clashes the result is empty with *ec clear, so a caller must test the path and not
    // only the error.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "layoutkeep-demo-";
        for (int i = 0; i < 8; ++i) name += hex[random() % 16];
        const std::filesystem::path dir = base / name;
        if (std::filesystem::create_directory(dir, *ec)) {
            // Replaces the default permissions with access for the owner alone; if that fails, the
            // caller gets an empty path and the error.
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, *ec);
            return *ec ? std::filesystem::path() : dir;
        }
        if (*ec) return {};
    }
    return {};
}

// Leaves the process's store and framework settings as they were before.
struct StoreSettingsReset {
    // Done in a destructor so that it also happens on RunDemoScenario's early returns and when an
    // exception leaves it.
    ~StoreSettingsReset() {
        KCLkpSettingsStore::SetSettingsFile({});
        CSettingsStoreSP::SetRuntimeClass(nullptr);
    }
};

}  // namespace

// The result pointer must not be null, since each run appends to it; after a failure it keeps the
// runs that had already opened. A picture that cannot be written ends the scenario.
std::optional<std::string> RunDemoScenario(const std::filesystem::path& dir, std::ostream& out,
                                           DemoResult* result, bool bPauseForScreenshots) {
    const DemoFiles files{dir / kDemoSettingsFile, dir / kDemoStoreFile};
    std::error_code ignored;
    // Files left by an earlier demo in this folder would give run 1 a saved layout, so they go
    // first. A missing file is no error here, and other errors are ignored.
    std::filesystem::remove(files.settings, ignored);
    std::filesystem::remove(files.store, ignored);
    // Declared outside the loop, so it is destroyed after the application of the last run.
    StoreSettingsReset reset;

    PrepareDemoDesk();
    const bool bSimulated = DeskIsSimulated();
    out << (bSimulated
                ? "Layoutkeep demo: an example application started three times on a simulated "
                  "desktop.\n\n"
                : "Layoutkeep demo: an example application started on this screen, with real "
                  "windows.\n\n");
    PrintDesktop(out);
    out << "The application: a main frame with a table, a child pane and a docked pane, an\n"
           "options dialog and a family of three documents. Its windows are kept in "
        << kDemoSettingsFile
        << ",\nthe framework's docking layout in the redirected settings store, " << kDemoStoreFile
        << ", both in\n  " << dir.string() << "\n";

    for (std::size_t r = 0; r < std::size(kRuns); ++r) {
        const RunPlan& plan = kRuns[r];
        // The index is tested first, so unplugging is tried just once, after run 2's application
        // has exited and before run 3's is built. Where it fails the loop ends with two runs, and
        // the rest of the report still follows.
        if (r == 2 && !UnplugLeftMonitor()) {
            out << "\nRun 3 (a monitor unplugged) needs a desk whose monitors the demo can "
                   "unplug: left out here.\n";
            break;
        }
        out << "\n" << plan.heading << "\n";
        // A new object each time, destroyed at the end of the loop body, so that the next start
        // has to rely on the files.
        DemoApplication app(files, plan.productVersion);
        app.Start();
        // Copied before RearrangeWindows is called, so the result shows the state as opened.
        result->runs.push_back({app.Opened(), app.Columns(), app.RestoredDocking()});
        PrintWindowTable(app.Opened(), out, "  ");
        PrintColumns(app.Columns(), out);
        PrintDocking(app.RestoredDocking(), r > 0 ? kRuns[r - 1].productVersion : u"",
                     plan.productVersion, out);
        if (auto problem =
                WritePicture(dir / plan.picture, app.Opened(),
                             "Run " + std::to_string(r + 1) + ": where the windows open")) {
            return problem;
        }
        out << "  Picture: " << (dir / plan.picture).string() << "\n";
        if (bPauseForScreenshots) PauseForScreenshot(dir, "run-" + std::to_string(r + 1), out);

        if (r == 0) {
            out << "\n  The user rearranges the windows:\n";
            for (const std::string& change : app.RearrangeWindows())
                out << "    - " << change << "\n";
            const auto atExit = dir / "run-1-at-exit.svg";
            if (auto problem = WritePicture(atExit, app.Current(), "Run 1: the windows at exit")) {
                return problem;
            }
            out << "  Picture of the windows at exit: " << atExit.string() << "\n";
            if (bPauseForScreenshots) PauseForScreenshot(dir, "run-1-at-exit", out);
        }
        app.Exit();

        // Read back from disk after Exit has written it, so the count is of what was saved, not of
        // what the application held.
        KCLkpSettingMap written;
        written.ReadSettingsFile(files.settings);
        out << "  The application exits and saves each window as it closes:\n"
            << "    " << kDemoSettingsFile << " holds " << written.Size() << " windows; "
            << kDemoStoreFile << " holds " << StoreSummary(files.store) << "\n";
    }

    if (bSimulated) {
        if (auto problem = RunLaptopDemo(dir, out, &result->laptopRuns)) return problem;
    }

    out << "\nLook at the files with:\n"
        << "  layoutkeep show --tables " << files.settings.string() << "\n"
        << "  layoutkeep store dump " << files.store.string() << "\n";
    // Offered on the simulated desk alone, because the Windows build refuses the render command.
    if (bSimulated) {
        out << "  layoutkeep render " << files.settings.string()
            << " --monitor 1920x1080 --monitor 1280x1024-1280+0 --taskbar bottom:40 -o desk.svg\n";
    }
    out << "Files and pictures: " << dir.string() << "\n";
    FinishDemoDesk();
    return std::nullopt;
}

int RunDemo(const DemoOptions& options, Console& console) {
    std::filesystem::path dir;
    if (options.dir) {
        dir = *options.dir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // create_directories reports no error for a folder that already exists, so an existing one
        // is accepted as it is.
        if (ec || !std::filesystem::is_directory(dir)) {
            return ReportFileError(console.err, dir,
                                   "cannot make the folder" + (ec ? ": " + ec.message() : ""));
        }
    } else {
        std::error_code ec;
        dir = MakeTemporaryFolder(&ec);
        // The empty path is the sign of failure, as ec stays clear when every name tried was
        // taken.
        if (dir.empty()) {
            return ReportFileError(
                console.err, std::filesystem::temp_directory_path(ec),
                "cannot make a temporary folder" + (ec ? ": " + ec.message() : std::string()));
        }
    }
    DemoResult result;
    try {
        if (auto problem =
                RunDemoScenario(dir, console.out, &result, options.pauseForScreenshots)) {
            // Flushed so that the report so far comes before the error message when both go to one
            // terminal.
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
