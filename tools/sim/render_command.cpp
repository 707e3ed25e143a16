#include "tools/render_command.h"

#include <memory>
#include <ostream>

#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"
#include "core/wnd_settings.h"
#include "platform/gen/utf.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "tools/desktop_picture.h"
#include "tools/output_target.h"
#include "tools/placement_report.h"
#include "tools/screen_setup.h"
#include "tools/settings_source.h"
#include "tools/text_table.h"
#include "tools/window_report.h"

namespace lkptool {

namespace {

// Opens the window of one saved record the way an application would: a
// window-settings object registered for the id, then the window created. A
// record written for a monitor-aware window is opened through that class.
WindowReport OpenSavedWindow(KCLkpLayoutkeepHandler& handler, LONG id,
                             const PersWndSetting& record) {
    WindowReport report;
    report.id = id;
    report.name = record.m_strWindowName.empty() ? u"(no name)" : record.m_strWindowName;
    report.saved = record.m_rcWindow;
    report.savedOnScreen = record.m_rcWindow;
    report.savedMaximized = record.m_bMaximized;
    const auto* pPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(&record);
    if (pPlaced != nullptr) DescribeMonitorAwarePlace(*pPlaced, &report);

    CWnd window;
    std::unique_ptr<KCLkpWndSettings> settings =
        pPlaced != nullptr ? std::make_unique<KCLkpMonitorAwareWndSettings>(&handler)
                           : std::make_unique<KCLkpWndSettings>(&handler);
    settings->CreateWndSetting(&window, id, false, false, false);
    window.CreateEx(0, u"LayoutkeepWindow", report.name.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
    win32sim::PumpMessages();
    if (const auto state = win32sim::Window(window.m_hWnd)) {
        report.opened = state->rect;
        report.maximized = state->maximized;
        // Only the monitor-aware class restores a normal rectangle from the
        // file; a plain record keeps none, and the window's normal rectangle
        // is then only the size it was created at, which the file does not hold.
        const bool keepsNormal = pPlaced != nullptr && !pPlaced->m_vecPlaces.empty();
        if (state->maximized && keepsNormal) report.normal = state->normalRect;
    }
    window.DestroyWindow();
    if (pPlaced == nullptr || pPlaced->m_vecPlaces.empty()) {
        ExplainPlacement(&report, PlaceSource::kOwn);
    }
    return report;
}

}  // namespace

int RunRender(const RenderOptions& options, Console& console) {
    SettingsSource source;
    if (auto problem = OpenSettingsFile(options.file, &source)) {
        return ReportFileError(console.err, options.file, *problem);
    }
    if (auto problem = UseDesk(options.monitors, options.taskbar, source.resolution)) {
        return ReportUsageError(console.err, *problem, "render");
    }
    // With -o - the picture goes to standard output and the table to
    // standard error.
    const bool toStandardOutput = options.output == "-";
    std::ostream& report = toStandardOutput ? console.err : console.out;
    if (!toStandardOutput) {
        if (auto problem = OutputProblem(options.output)) {
            return ReportFileError(console.err, options.output, *problem);
        }
    }
    // Read on the pictured desktop: a legacy file's off-screen correction
    // then sees these monitors, as an application would.
    ReadSettingsRecords(&source);

    std::vector<WindowReport> windows;
    std::size_t docked = 0;
    try {
        // The handler gets the records the tool read (its own map cannot be
        // walked for the ids), as its ReadSettingsFile would have put them.
        KCLkpLayoutkeepHandler handler;
        for (const auto& [id, record] : source.map.m_mapSettings) {
            handler.AddWndSettings(id, record);
        }
        for (const auto& [id, record] : source.map.m_mapSettings) {
            if (const auto* window = dynamic_cast<const PersWndSetting*>(record)) {
                windows.push_back(OpenSavedWindow(handler, id, *window));
            } else {
                ++docked;
            }
        }
    } catch (const std::exception& e) {
        return ReportFileError(console.err, options.file, std::string("cannot read: ") + e.what());
    }

    std::size_t moved = 0;
    for (const WindowReport& w : windows) moved += w.moved;
    const std::u16string title = Gen::Utf8ToUtf16(
        options.file.filename().string() + ": " + CountText(windows.size(), "window", "windows") +
        ", " + std::to_string(moved) +
        (moved == 1 ? " not at its saved place" : " not at their saved place"));
    const std::string picture = DrawDesktopPicture(windows, title);
    if (toStandardOutput) {
        console.out << picture;
    } else {
        const Gen::FileResult written = WriteOutputFileResult(options.output, picture);
        if (!written.ok()) {
            return ReportFileError(console.err, options.output,
                                   "cannot write the picture: " + written.First()->Describe());
        }
    }
    report << "Windows of " << options.file.string() << " on this desktop:\n";
    PrintWindowTable(windows, report, "  ", console.width);
    if (docked > 0) {
        // Appended piece by piece (GCC 12 -O3 -Wrestrict false positive).
        std::string note = "(";
        note += CountText(docked, "docked pane record is", "docked pane records are");
        note += " not drawn: docked panes are placed by their application)";
        PrintWrapped(report, note, console.width);
    }
    report << "Picture written to "
           << (toStandardOutput ? std::string("standard output") : options.output.string()) << '\n';
    if (source.Damaged()) {
        return ReportFileError(console.err, options.file, source.DamageText("drawn"));
    }
    return kExitOk;
}

}  // namespace lkptool
