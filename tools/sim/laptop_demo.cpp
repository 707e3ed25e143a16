/*
 * Plays four runs of an application on a simulated laptop desk, with the external monitor
 * alternately present and absent, and reports where each window opens. Each run rebuilds the desk
 * and makes a new handler, so window places pass from one run to the next only through the
 * settings file. RunOnce does a single run, and RunLaptopDemo calls it for each plan in order,
 * then prints a table and draws a picture. The order of the plans matters, because later runs show
 * what earlier ones saved.
 */
#include "tools/laptop_demo.h"

#include <memory>
#include <ostream>

#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"
#include "platform/gen/utf.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "tools/desk.h"
#include "tools/desktop_picture.h"
#include "tools/placement_report.h"
#include "tools/text_table.h"

namespace lkptool {

namespace {

struct LaptopWindow {
    const char16_t* name;
    RECT asked;  // where the application asks for it
};

// The order here is also the order of the open windows and reports in RunOnce, which finds them by
// the same index.
constexpr LaptopWindow kWindows[] = {
    {u"Editor", {60, 60, 1260, 860}},
    {u"Mail", {120, 120, 1020, 820}},
    {u"Chat", {180, 180, 780, 880}},
};

// The id is computed from the name alone, so a window finds its own record again in every run;
// renaming it would lose the saved place.
LONG IdOf(const LaptopWindow& w) { return static_cast<LONG>(KCLkpBaseWndSettings::HashID(w.name)); }

// Starts from no monitors so that nothing of the previous desk remains. 144 DPI is 150 % of the
// usual 96, and only the laptop screen is given it.
void LayDesk(bool docked) {
    win32sim::Reset();
    win32sim::RemoveAllMonitors();
    win32sim::SetMonitorDpi(win32sim::AddMonitor(kLaptopScreen, true), 144);
    if (docked) win32sim::AddMonitor(kExternalMonitor);
}

// Held through a pointer in RunOnce because the settings object is handed the window's address,
// which must stay the same while the vector grows. Members are destroyed in reverse order, so the
// settings go before the window.
struct Open {
    CWnd window;
    std::unique_ptr<KCLkpMonitorAwareWndSettings> settings;
};

// What the user does in a run, by window: a new normal rectangle, maximised or not.
struct UserMove {
    // Must equal a name in kWindows; a move with another name is skipped without a message.
    const char16_t* name;
    RECT normal;
    bool maximize;
};

// One run of the application: opens the windows, reports where they opened,
// lets the user move some, saves every window as it closes and writes the file.
std::vector<WindowReport> RunOnce(const std::filesystem::path& file, bool docked,
                                  const std::vector<UserMove>& moves) {
    LayDesk(docked);
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(file);
    std::vector<std::unique_ptr<Open>> open;
    std::vector<WindowReport> reports;
    for (const LaptopWindow& w : kWindows) {
        WindowReport report;
        report.name = w.name;
        report.id = IdOf(w);
        // The cast gives null both when there is no record and when the record is of another
        // class, and both are reported as nothing saved.
        const auto* pRecord =
            dynamic_cast<const KCLkpMonitorPlacedSettings*>(handler.GetWndSettings(report.id));
        if (pRecord != nullptr) {
            DescribeMonitorAwarePlace(*pRecord, &report);
        } else {
            report.why = "nothing saved: where the application asks";
        }
        auto o = std::make_unique<Open>();
        o->settings = std::make_unique<KCLkpMonitorAwareWndSettings>(&handler);
        // The settings are attached before the window is created, so that they are in place when
        // it opens; the rectangle given to CreateEx is only what the application asks for.
        o->settings->CreateWndSetting(&o->window, report.id, false, false, false);
        o->window.CreateEx(0, u"LaptopWindow", w.name, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           w.asked.left, w.asked.top, w.asked.right - w.asked.left,
                           w.asked.bottom - w.asked.top, nullptr, nullptr);
        open.push_back(std::move(o));
        reports.push_back(std::move(report));
    }
    // Messages are handled before the places are read, so the reports show where the windows
    // settled. They are filled before the user's moves and so never include them.
    win32sim::PumpMessages();
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (const auto state = win32sim::Window(open[i]->window.m_hWnd)) {
            reports[i].opened = state->rect;
            reports[i].maximized = state->maximized;
            if (state->maximized) reports[i].normal = state->normalRect;
        }
    }
    for (const UserMove& m : moves) {
        for (std::size_t i = 0; i < std::size(kWindows); ++i) {
            // Compares the text through a string view; comparing the two pointers would test
            // addresses instead.
            if (std::u16string_view(kWindows[i].name) != m.name) continue;
            const HWND h = open[i]->window.m_hWnd;
            // Restoring first makes the move set the normal rectangle even if the window opened
            // maximised. Editor in run 1 gets 2200 to 3400 by 200 to 1000, thus 1200 x 800, and is
            // maximised only afterwards, keeping that rectangle to restore to.
            ShowWindow(h, SW_RESTORE);
            MoveWindow(h, m.normal.left, m.normal.top, m.normal.right - m.normal.left,
                       m.normal.bottom - m.normal.top, TRUE);
            if (m.maximize) ShowWindow(h, SW_MAXIMIZE);
        }
    }
    // The windows must close before the file is written, since closing is what hands their places
    // to the handler.
    for (auto& o : open) o->window.DestroyWindow();
    handler.WriteSettingsFile(file);
    return reports;
}

struct RunPlan {
    bool docked;
    const char* heading;
    std::vector<UserMove> moves;
    const char* picture;
};

}  // namespace

// Returns nothing on success, or a one-line problem when a picture cannot be written; the runs
// finished before that stay in the caller's vector.
std::optional<std::string> RunLaptopDemo(const std::filesystem::path& dir, std::ostream& out,
                                         std::vector<LaptopRun>* runs, std::size_t width) {
    const std::filesystem::path file = dir / kLaptopSettingsFile;
    std::error_code ignored;
    // Without this, run 1 would open the windows from the file of an earlier demo. The error code
    // keeps a failed removal from throwing.
    std::filesystem::remove(file, ignored);
    // Run 3 depends on the places saved in run 1, and run 4 on the move of Mail to (300, 100) in
    // run 2, so plans cannot be reordered or dropped alone.
    const RunPlan plans[] = {
        {true,
         "Laptop run 1, docked: the user maximises Editor on the external monitor, puts Mail "
         "there and Chat on the laptop",
         {{u"Editor", {2200, 200, 3400, 1000}, true},
          {u"Mail", {2600, 300, 3800, 1200}, false},
          {u"Chat", {200, 150, 800, 850}, false}},
         "laptop-1-docked.svg"},
        {false,
         "Laptop run 2, undocked: the external monitor is gone; Editor and Mail are fitted onto "
         "the laptop; the user moves Mail",
         {{u"Mail", {300, 100, 1500, 900}, false}},
         "laptop-2-undocked.svg"},
        {true,
         "Laptop run 3, docked again: the monitor is back and so are the windows that were on it",
         {},
         "laptop-3-docked.svg"},
        {false,
         "Laptop run 4, undocked again: Mail opens where the user put it on the laptop alone",
         {},
         "laptop-4-undocked.svg"},
    };
    out << '\n';
    PrintWrapped(
        out,
        std::string("A laptop (1920 x 1080 at 150 %) with an external monitor (2560 x 1440 "
                    "at 100 %) to its right, whose windows are kept by the monitor-aware "
                    "window class in ") +
            kLaptopSettingsFile + ":",
        width);
    for (const RunPlan& plan : plans) {
        out << '\n';
        PrintWrapped(out, plan.heading, width);
        LaptopRun run{plan.docked, RunOnce(file, plan.docked, plan.moves)};
        // The picture shows the desk of this run, with the monitor that is
        // away drawn as unplugged.
        LayDesk(plan.docked);
        PrintWindowTable(run.opened, out, "  ", width);
        if (!WriteOutputFile(dir / plan.picture,
                             DrawDesktopPicture(run.opened, Gen::Utf8ToUtf16(plan.heading)))) {
            return (dir / plan.picture).string() + ": cannot write the picture";
        }
        PrintLabelledPath(out, "  Picture:", dir / plan.picture, width);
        runs->push_back(std::move(run));
    }
    win32sim::Reset();
    return std::nullopt;
}

}  // namespace lkptool
