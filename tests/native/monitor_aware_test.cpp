// KCLkpMonitorAwareWndSettings on real Win32 windows (Windows build, run under
// Wine): the fixed point of untouched windows through the settings file, and
// the fallbacks for what Wine 8.0 lacks: no IsWindowArranged (the rule for
// snapped windows), DwmGetWindowAttribute answering E_NOTIMPL (no invisible
// border), no virtual desktop manager (the current desktop, no error), a
// scale of 0 from GetDpiForMonitor (100 %). Display changes are heard from
// the real messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/display_watch.h"
#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"
#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/dwmapi.h"
#include "platform/win32/shobjidl.h"
#include "tests/native/native_fixture.h"
#include "tests/support/scratch_dir.h"

namespace lkpnative {
namespace {

const LONG kId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeMonitorAware"));

RECT WorkArea() {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

struct Seen {
    RECT window{};
    RECT normal{};  // screen coordinates
    bool maximized = false;
};

Seen Look(HWND h) {
    Seen s;
    GetWindowRect(h, &s.window);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(h, &wp);
    s.normal = wp.rcNormalPosition;
    if ((GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
        OffsetRect(&s.normal, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    }
    s.maximized = IsZoomed(h) != FALSE;
    return s;
}

void Move(HWND h, const RECT& rc) {
    ::MoveWindow(h, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    Pump();
}

class MonitorAwareNative : public ::testing::Test {
  protected:
    void SetUp() override { RegisterFrameClass(); }
    void TearDown() override { Pump(); }

    using Act = std::function<void(CWnd& wnd, KCLkpMonitorAwareWndSettings& settings)>;

    // One run of the application through the settings file.
    Seen Run(const Act& act = {}, DWORD dwExStyle = 0) {
        KCLkpLayoutkeepHandler handler;
        handler.ReadSettingsFile(m_file);
        CWnd wnd;
        KCLkpMonitorAwareWndSettings settings(&handler);
        settings.CreateWndSetting(&wnd, kId, false, false, false);
        EXPECT_TRUE(wnd.CreateEx(dwExStyle, kFrameClass, L"Monitor aware",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 700, 500, nullptr,
                                 nullptr));
        Pump();
        const Seen opened = Look(wnd.m_hWnd);
        if (act) act(wnd, settings);
        wnd.DestroyWindow();
        handler.WriteSettingsFile(m_file);
        return opened;
    }

    std::unique_ptr<KCLkpMonitorPlacedSettings> Saved() const {
        KCLkpSettingMap map;
        map.ReadSettingsFile(m_file);
        const auto* p = dynamic_cast<const KCLkpMonitorPlacedSettings*>(map.GetWndSettings(kId));
        return p ? std::make_unique<KCLkpMonitorPlacedSettings>(*p) : nullptr;
    }

    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir / "monitor-aware.xml";
};

// Wine offers no work area other than the whole screen (no top panel: neither
// SPI_SETWORKAREA nor the X root's _NET_WORKAREA changes a monitor's rcWork
// without a window manager), so the fixed point runs on the screen as it is:
// at the work area's corner, filling it, maximised, partly beyond its right
// edge, and as a tool window, whose placement is in screen coordinates.
TEST_F(MonitorAwareNative, UntouchedWindowComesBackExactlyEveryRun) {
    const RECT work = WorkArea();
    struct Case {
        const char* name;
        RECT rc;
        bool bMaximize;
        DWORD dwExStyle;
    };
    const Case cases[] = {
        {"corner", {work.left, work.top, work.left + 800, work.top + 600}, false, 0},
        {"filling", work, false, 0},
        {"maximised", {work.left + 100, work.top + 80, work.left + 900, work.top + 680}, true, 0},
        {"beyond the right edge",
         {work.right - 200, work.top + 300, work.right + 500, work.top + 800},
         false,
         0},
        {"tool window",
         {work.left + 40, work.top + 30, work.left + 640, work.top + 430},
         false,
         WS_EX_TOOLWINDOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_file);
        Seen left;
        Run(
            [&](CWnd& wnd, KCLkpMonitorAwareWndSettings&) {
                Move(wnd.m_hWnd, c.rc);
                if (c.bMaximize) {
                    ::ShowWindow(wnd.m_hWnd, SW_MAXIMIZE);
                    Pump();
                }
                left = Look(wnd.m_hWnd);
            },
            c.dwExStyle);
        EXPECT_EQ(left.normal, c.rc);
        std::unique_ptr<KCLkpMonitorPlacedSettings> pFirst;
        for (int n = 2; n <= 4; ++n) {
            SCOPED_TRACE("run " + std::to_string(n));
            const Seen opened = Run({}, c.dwExStyle);
            EXPECT_EQ(opened.window, left.window);
            EXPECT_EQ(opened.normal, left.normal);
            EXPECT_EQ(opened.maximized, left.maximized);
            auto pSaved = Saved();
            ASSERT_NE(pSaved, nullptr);
            if (pFirst) {
                EXPECT_EQ(pSaved->m_vecPlaces, pFirst->m_vecPlaces);
                EXPECT_EQ(pSaved->m_rcWindow, pFirst->m_rcWindow);
            } else {
                pFirst = std::move(pSaved);
            }
        }
    }
}

// What Wine 8.0 answers, and what the library makes of it.
TEST_F(MonitorAwareNative, WhatWineLacksFallsBack) {
    if (!UnderWine()) GTEST_SKIP() << "Wine's answers";
    // No IsWindowArranged in user32: a snapped window is told by the rule.
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(L"user32.dll"), "IsWindowArranged"), nullptr);
    // DwmGetWindowAttribute is there but answers E_NOTIMPL: no inset.
    const HMODULE hDwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(hDwm, nullptr);
    using Fn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    const auto pfn = reinterpret_cast<Fn>(
        reinterpret_cast<void (*)()>(GetProcAddress(hDwm, "DwmGetWindowAttribute")));
    ASSERT_NE(pfn, nullptr);
    // No virtual desktop manager.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    void* pv = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                               IID_IVirtualDesktopManager, &pv),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();

    const RECT rc = {200, 150, 1000, 750};
    Run([&](CWnd& wnd, KCLkpMonitorAwareWndSettings&) {
        Move(wnd.m_hWnd, rc);
        RECT visible{};
        EXPECT_EQ(pfn(wnd.m_hWnd, DWMWA_EXTENDED_FRAME_BOUNDS, &visible, sizeof(visible)),
                  E_NOTIMPL);
    });
    const auto pSaved = Saved();
    ASSERT_NE(pSaved, nullptr);
    const Lkp::Placement& place = pSaved->m_vecPlaces.at(0).m_place;
    EXPECT_EQ(place.m_rcNormal, rc);
    EXPECT_EQ(place.m_rcInset, (RECT{0, 0, 0, 0}));
    EXPECT_FALSE(place.m_rcArranged.has_value());  // a normal window at its normal rectangle
    EXPECT_FALSE(place.m_bFullscreen);
    EXPECT_EQ(place.m_monitor.m_uDpi, 96u);  // GetDpiForMonitor said 0
    EXPECT_FALSE(pSaved->m_desktopId.has_value());
}

// A record saved on Windows on another virtual desktop opens at its place on
// the current one, without an error, and keeps the desktop it names.
TEST_F(MonitorAwareNative, DesktopIdWithoutAManagerOpensOnTheCurrentDesktop) {
    Lkp::DesktopId other;
    other.m_dwData1 = 0x12345678;
    other.m_abData4 = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        KCLkpMonitorPlacedSettings rec;
        rec.m_rcWindow = {300, 200, 1000, 700};
        const Lkp::Arrangement desk = KCLkpMonitorAwareWndSettings::CurrentArrangement();
        ASSERT_FALSE(desk.empty());
        rec.Remember(desk, {.m_rcNormal = rec.m_rcWindow, .m_monitor = desk.front()});
        rec.m_desktopId = other;
        KCLkpLayoutkeepHandler handler;
        handler.AddWndSettings(kId, &rec);
        handler.WriteSettingsFile(m_file);
    }
    EXPECT_EQ(Run().window, (RECT{300, 200, 1000, 700}));
    const auto pSaved = Saved();
    ASSERT_NE(pSaved, nullptr);
    if (UnderWine()) {
        EXPECT_EQ(pSaved->m_desktopId, other);
    } else {
        EXPECT_TRUE(pSaved->m_desktopId.has_value());  // the desktop it opened on
    }
}

// A display change is heard from the real WM_DISPLAYCHANGE: a place the
// window has within the settle time after it is not saved over the one
// before; the same move without a display change is.
TEST_F(MonitorAwareNative, PlaceWithinTheSettleTimeOfADisplayChangeIsNotSaved) {
    const RECT first = {150, 120, 950, 720};
    const RECT moved = {400, 300, 1100, 800};
    Run([&](CWnd& wnd, KCLkpMonitorAwareWndSettings&) { Move(wnd.m_hWnd, first); });
    Run([&](CWnd& wnd, KCLkpMonitorAwareWndSettings&) {
        Move(wnd.m_hWnd, moved);
        // What the system sends every top-level window when the displays change.
        ::SendMessageW(wnd.m_hWnd, WM_DISPLAYCHANGE, 32,
                       MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
        EXPECT_TRUE(Lkp::detail::DisplayWatch::InSettle());
    });
    EXPECT_EQ(Run().window, first);
    Run([&](CWnd& wnd, KCLkpMonitorAwareWndSettings&) { Move(wnd.m_hWnd, moved); });
    EXPECT_EQ(Run().window, moved);
}

// A window closed fullscreen (no caption, covering the screen) keeps its
// place from before and reopens there; the file says it was fullscreen.
TEST_F(MonitorAwareNative, ClosedFullscreenReopensAtItsPlaceFromBefore) {
    const RECT before = {250, 180, 1050, 780};
    Run([&](CWnd& wnd, KCLkpMonitorAwareWndSettings& settings) {
        Move(wnd.m_hWnd, before);
        settings.SaveWindowPosition();
        const LONG style = GetWindowLongW(wnd.m_hWnd, GWL_STYLE);
        SetWindowLongW(wnd.m_hWnd, GWL_STYLE,
                       style & ~static_cast<LONG>(WS_CAPTION | WS_THICKFRAME));
        SetWindowPos(wnd.m_hWnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Pump();
    });
    const auto pSaved = Saved();
    ASSERT_NE(pSaved, nullptr);
    EXPECT_TRUE(pSaved->m_vecPlaces.at(0).m_place.m_bFullscreen);
    EXPECT_EQ(pSaved->m_vecPlaces.at(0).m_place.m_rcNormal, before);
    bool bFromFullscreen = false;
    EXPECT_EQ(Run([&](CWnd&, KCLkpMonitorAwareWndSettings& settings) {
                  bFromFullscreen = settings.OpenedFromFullscreen();
              }).window,
              before);
    EXPECT_TRUE(bFromFullscreen);
}

}  // namespace
}  // namespace lkpnative
