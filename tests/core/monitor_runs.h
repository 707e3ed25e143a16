// Runs of an application whose one window is kept by
// KCLkpMonitorAwareWndSettings, each through the settings file as a real
// application does (read, open, what the user does, close, write), on desks
// laid out on the simulated desktop with scales, a taskbar on any edge and
// the invisible resize border of Windows 10 and 11.
//
//   exacttest::Lay({{{kPrimary, 144}}, ABE_TOP, 40, 7});
//   exacttest::Seen opened = exacttest::AppRun(file, [](HWND h) { MoveWindow(h, ...); });
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"
#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/dwmapi.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace exacttest {

inline constexpr LONG kId = 2501;
// Where the application asks for its window (a run without a saved place opens there).
inline constexpr RECT kAsked = {50, 50, 850, 650};
inline constexpr RECT kPrimary = {0, 0, 1920, 1080};
inline constexpr RECT kRight = {1920, 0, 3840, 1080};

struct Screen {
    RECT rect;
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
};
struct Desk {
    std::vector<Screen> screens;  // the first is the primary
    UINT taskbarEdge = ABE_BOTTOM;
    LONG taskbar = 0;  // thickness of the taskbar on the primary; 0: none
    LONG border = 0;   // invisible border at 100 %
};

inline void Lay(const Desk& desk) {
    win32sim::RemoveAllMonitors();
    for (const Screen& s : desk.screens) {
        const HMONITOR h = win32sim::AddMonitor(s.rect, &s == &desk.screens.front());
        ASSERT_TRUE(win32sim::SetMonitorDpi(h, s.dpi));
    }
    if (desk.taskbar > 0) {
        ASSERT_TRUE(win32sim::DockTaskbar(desk.taskbarEdge, desk.taskbar));
    }
    win32sim::SetInvisibleBorder(desk.border);
}

// A frame whose window procedure applies the rectangle WM_DPICHANGED
// suggests, as Microsoft's guidance says a per-monitor aware window does,
// and counts how often it had to.
class Frame : public CWnd {
  public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DPICHANGED) {
            ++m_nDpiChanges;
            const RECT rc = *reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int m_nDpiChanges = 0;
};

// How a window looks: its rectangle, its visible frame, its restored
// rectangle (screen coordinates), whether maximised, the WM_DPICHANGED it
// heard.
struct Seen {
    RECT window{};
    RECT visible{};
    RECT normal{};
    bool maximized = false;
    int dpiChanges = 0;
};

inline Seen Look(const Frame& wnd) {
    Seen s;
    GetWindowRect(wnd.m_hWnd, &s.window);
    EXPECT_EQ(DwmGetWindowAttribute(wnd.m_hWnd, DWMWA_EXTENDED_FRAME_BOUNDS, &s.visible,
                                    sizeof(s.visible)),
              S_OK);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    EXPECT_TRUE(GetWindowPlacement(wnd.m_hWnd, &wp));
    s.normal = wp.rcNormalPosition;
    if ((GetWindowLongW(wnd.m_hWnd, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOOLWINDOW)) == 0) {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
        OffsetRect(&s.normal, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    }
    s.maximized = IsZoomed(wnd.m_hWnd) != FALSE;
    s.dpiChanges = wnd.m_nDpiChanges;
    return s;
}

struct RunOptions {
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    bool reopenFullscreen = false;
};

// What happens while the window is open: the user, the system, the test.
using Act = std::function<void(Frame& wnd, KCLkpMonitorAwareWndSettings& settings)>;

// One run through `file` on the desk as it is. Returns how the window looked
// once opened (after its posted messages).
inline Seen AppRun(const std::filesystem::path& file, const Act& act = {},
                   RunOptions options = {}) {
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(file);
    Frame wnd;
    KCLkpMonitorAwareWndSettings settings(&handler);
    settings.SetReopenFullscreen(options.reopenFullscreen);
    settings.CreateWndSetting(&wnd, kId, false, false, false);
    EXPECT_TRUE(wnd.CreateEx(options.exStyle, u"Frame", u"Window", options.style, kAsked.left,
                             kAsked.top, kAsked.right - kAsked.left, kAsked.bottom - kAsked.top,
                             nullptr, nullptr));
    win32sim::PumpMessages();
    const Seen opened = Look(wnd);
    if (act) act(wnd, settings);
    DestroyWindow(wnd.m_hWnd);
    handler.WriteSettingsFile(file);
    return opened;
}

// The record the file holds for the window (null when it is a plain one or none).
inline std::unique_ptr<KCLkpMonitorPlacedSettings> Saved(const std::filesystem::path& file) {
    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    const auto* p = dynamic_cast<const KCLkpMonitorPlacedSettings*>(map.GetWndSettings(kId));
    return p ? std::make_unique<KCLkpMonitorPlacedSettings>(*p) : nullptr;
}

// The rectangle whose visible frame is `visible`, with a border b on the
// left, right and bottom.
inline RECT AroundVisible(const RECT& visible, LONG b) {
    return {visible.left - b, visible.top, visible.right + b, visible.bottom + b};
}

inline void Move(HWND h, const RECT& rc) {
    MoveWindow(h, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

inline RECT WorkOf(const RECT& monitor) {
    for (const win32sim::MonitorState& m : win32sim::Monitors()) {
        if (m.rect == monitor) return m.work;
    }
    return {};
}

}  // namespace exacttest
