// What the shell, DWM and kernel32 add to the simulated desktop
// (desktop_shell.h): the invisible border and the visible frame, snapping,
// scale changes, display changes and the messages that announce them,
// WH_CALLWNDPROC, calls found by name, virtual desktops, MulDiv.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/dwmapi.h"
#include "platform/win32/shobjidl.h"
#include "platform/win32/winuser.h"
#include "tests/support/window_place.h"
#include "tests/win32/rect_print.h"

namespace {

// What a window procedure heard of, and whether it applies the rectangle
// WM_DPICHANGED suggests (as Microsoft's guidance says it should).
struct Heard {
    UINT msg;
    WPARAM wParam;
    RECT rect;  // WM_DPICHANGED's suggestion, WM_WINDOWPOSCHANGED's place
};
std::vector<Heard> g_heard;
// When false, the window keeps its size, so a test can look at the suggestion apart from its
// effect.
bool g_bApplyDpiSuggestion = true;

LRESULT Listener(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DPICHANGED) {
        // Copied, because the pointer is good only while the message is being handled.
        const RECT rc = *reinterpret_cast<const RECT*>(lParam);
        g_heard.push_back({msg, wParam, rc});
        if (g_bApplyDpiSuggestion) {
            SetWindowPos(hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else if (msg == WM_WINDOWPOSCHANGED) {
        const auto* p = reinterpret_cast<const WINDOWPOS*>(lParam);
        // WINDOWPOS gives a place and a size; stored as edges, it can be compared with what
        // GetWindowRect returns.
        g_heard.push_back({msg, wParam, {p->x, p->y, p->x + p->cx, p->y + p->cy}});
    } else if (msg == WM_DISPLAYCHANGE) {
        g_heard.push_back({msg, wParam, {}});
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_heard.clear();
        g_bApplyDpiSuggestion = true;
    }
    // Takes edges and passes on a size: {2000, 100, 3000, 800} makes a window 1000 by 700. The
    // Listener goes in after creation, so g_heard holds nothing that was sent while the window was
    // being made.
    static HWND Frame(RECT rc, DWORD style = WS_OVERLAPPEDWINDOW) {
        const HWND h =
            CreateWindowExW(0, u"Frame", u"F", style, rc.left, rc.top, rc.right - rc.left,
                            rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Listener));
        return h;
    }
    // A failed call marks the test as failed but does not stop it; the caller then gets whatever
    // is in rc, which starts as zeros.
    static RECT Visible(HWND h) {
        RECT rc{};
        EXPECT_EQ(DwmGetWindowAttribute(h, DWMWA_EXTENDED_FRAME_BOUNDS, &rc, sizeof(rc)), S_OK);
        return rc;
    }
    static RECT WindowRect(HWND h) {
        RECT rc{};
        GetWindowRect(h, &rc);
        return rc;
    }
    // Drops the details, so that a test can compare the bare order of messages.
    static std::vector<UINT> HeardMessages() {
        std::vector<UINT> out;
        for (const Heard& h : g_heard) out.push_back(h.msg);
        return out;
    }

    win32sim::ScopedDesktop m_desktop;
};

struct BorderCase {
    // The border's width at 96 dpi; the width in use grows with the scale.
    LONG border96;
    UINT dpi;
    DWORD style;
    RECT visible;  // of the window (100, 100, 900, 700)
};

TEST_F(ShellTest, VisibleFrameLeavesTheInvisibleBorderOut) {
    // The border is taken off the left, right and bottom but not the top. At 120 dpi it is 9 wide,
    // so 100, 900 and 700 become 109, 891 and 691 while the top stays at 100.
    const BorderCase cases[] = {
        {0, 96, WS_OVERLAPPEDWINDOW, {100, 100, 900, 700}},
        {7, 96, WS_OVERLAPPEDWINDOW, {107, 100, 893, 693}},
        {7, 120, WS_OVERLAPPEDWINDOW, {109, 100, 891, 691}},   // 8.75 rounds to 9
        {7, 144, WS_OVERLAPPEDWINDOW, {111, 100, 889, 689}},   // 10.5 rounds to 11
        {7, 168, WS_OVERLAPPEDWINDOW, {112, 100, 888, 688}},   // 12.25 rounds to 12
        {7, 96, WS_POPUP | WS_CAPTION, {100, 100, 900, 700}},  // no sizing frame, no border
    };
    for (const BorderCase& c : cases) {
        win32sim::Reset();
        win32sim::SetInvisibleBorder(c.border96);
        // Set before the window exists, so that the window is made at this scale and is not
        // resized by a WM_DPICHANGED on the way.
        ASSERT_TRUE(win32sim::SetMonitorDpi(win32sim::PrimaryMonitor(), c.dpi));
        const HWND h = Frame({100, 100, 900, 700}, c.style);
        EXPECT_EQ(Visible(h), c.visible) << c.border96 << " px at " << c.dpi;
        // GetWindowRect counts the border in, so its answer is the same in every row.
        EXPECT_EQ(WindowRect(h), (RECT{100, 100, 900, 700}));
    }
    // Maximised, what shows is the work area; bad handles and sizes fail.
    const HWND h = Frame({100, 100, 900, 700});
    ShowWindow(h, SW_MAXIMIZE);
    // With no taskbar docked, the work area is the whole monitor.
    EXPECT_EQ(Visible(h), (RECT{0, 0, 1920, 1080}));
    RECT rc{};
    EXPECT_EQ(DwmGetWindowAttribute(nullptr, DWMWA_EXTENDED_FRAME_BOUNDS, &rc, sizeof(rc)),
              E_HANDLE);
    // Eight bytes cannot hold a RECT, which takes sixteen.
    EXPECT_EQ(DwmGetWindowAttribute(h, DWMWA_EXTENDED_FRAME_BOUNDS, &rc, 8), E_INVALIDARG);
}

TEST_F(ShellTest, SnappedWindowFillsItsPartOfTheWorkAreaAndKeepsItsNormalRectangle) {
    win32sim::UseTwoMonitors();
    ASSERT_TRUE(win32sim::DockTaskbar(ABE_TOP, 40));  // work area (0, 40, 1920, 1080)
    win32sim::SetInvisibleBorder(7);
    struct Case {
        RECT before;
        win32sim::SnapArea area;
        RECT visible;
    };
    using win32sim::SnapArea;
    // Halves are cut from the work area. On the primary the height is 1080 - 40 = 1040, so the
    // middle lies at 40 + 520 = 560. The left monitor has no taskbar, and its middle is at -640,
    // 512.
    const Case cases[] = {
        {{300, 200, 1100, 800}, SnapArea::left, {0, 40, 960, 1080}},
        {{300, 200, 1100, 800}, SnapArea::right, {960, 40, 1920, 1080}},
        {{300, 200, 1100, 800}, SnapArea::topLeft, {0, 40, 960, 560}},
        {{300, 200, 1100, 800}, SnapArea::bottomRight, {960, 560, 1920, 1080}},
        {{-1200, 100, -400, 700}, SnapArea::right, {-640, 0, 0, 1024}},
        {{-1200, 100, -400, 700}, SnapArea::bottomLeft, {-1280, 512, -640, 1024}},
    };
    for (const Case& c : cases) {
        // Where the window stands picks the monitor: the rows that start at -1200 snap on the left
        // one.
        const HWND h = Frame(c.before);
        ASSERT_TRUE(win32sim::SnapWindow(h, c.area));
        EXPECT_EQ(Visible(h), c.visible);
        // The window reaches past the visible part by the border, so that what shows fills the
        // area exactly: snapped left it is {-7, 40, 967, 1087}.
        EXPECT_EQ(WindowRect(h), (RECT{c.visible.left - 7, c.visible.top, c.visible.right + 7,
                                       c.visible.bottom + 7}));
        EXPECT_TRUE(IsWindowArranged(h));
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        // The 40 pixels come off for windows on the left monitor too, although the taskbar is on
        // the primary: a top of 100 there is reported as 60.
        ASSERT_TRUE(GetWindowPlacement(h, &wp));
        // Being snapped is no show state of its own. The placement still says normal, and
        // IsWindowArranged is what tells the two apart.
        EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
        // In workspace coordinates: the top taskbar's 40 pixels less.
        EXPECT_EQ(wp.rcNormalPosition,
                  (RECT{c.before.left, c.before.top - 40, c.before.right, c.before.bottom - 40}));
        DestroyWindow(h);
    }
    // Restoring gives the rectangle from before; moving keeps where it was moved.
    const HWND h = Frame({300, 200, 1100, 800});
    win32sim::SnapWindow(h, SnapArea::left);
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsWindowArranged(h));
    EXPECT_EQ(WindowRect(h), (RECT{300, 200, 1100, 800}));
    win32sim::SnapWindow(h, SnapArea::left);
    // Moving a snapped window ends the snap and makes the new place its normal one. The expected
    // values are in workspace coordinates: 50 - 40 = 10 and 450 - 40 = 410.
    MoveWindow(h, 10, 50, 500, 400, TRUE);
    EXPECT_FALSE(IsWindowArranged(h));
    EXPECT_EQ(lkptest::NormalOf(h), (RECT{10, 10, 510, 410}));
    // Maximised from snapped, it comes back to the rectangle from before the snap.
    win32sim::SnapWindow(h, SnapArea::right);
    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_FALSE(IsWindowArranged(h));
    ShowWindow(h, SW_RESTORE);
    // Screen coordinates again, so the top is back at 50.
    EXPECT_EQ(WindowRect(h), (RECT{10, 50, 510, 450}));
    ShowWindow(h, SW_MINIMIZE);
    // A minimised window is refused.
    EXPECT_FALSE(win32sim::SnapWindow(h, SnapArea::left));
}

// A window created on a monitor has its scale and hears nothing; moved onto
// a monitor of another scale it hears WM_DPICHANGED once, with a rectangle
// of its size scaled, and applying that does not start another.
TEST_F(ShellTest, CrossingToAnotherScaleSendsOneDpiChange) {
    // Starts from no monitors, so that the two added here are the whole layout.
    win32sim::RemoveAllMonitors();
    win32sim::AddMonitor({0, 0, 1920, 1080}, true);
    const HMONITOR hRight = win32sim::AddMonitor({1920, 0, 3840, 1080});
    // Comes before Frame, so that the window is born at 168 and has no change to hear of.
    ASSERT_TRUE(win32sim::SetMonitorDpi(hRight, 168));
    const HWND h = Frame({2000, 100, 3000, 800});
    EXPECT_EQ(GetDpiForWindow(h), 168u);
    EXPECT_TRUE(g_heard.empty());

    // Asks for 1000 by 700, but the window ends up at 571 by 400, because the Listener applies the
    // suggestion while the move is under way. The height is 700 * 96 / 168 = 400.
    MoveWindow(h, 100, 100, 1000, 700, TRUE);
    // The exact list matters: a second WM_DPICHANGED, started by the Listener's own SetWindowPos,
    // would fail here.
    ASSERT_EQ(HeardMessages(), (std::vector<UINT>{WM_DPICHANGED}));
    EXPECT_EQ(LOWORD(g_heard[0].wParam), 96);
    EXPECT_EQ(g_heard[0].rect, (RECT{100, 100, 671, 500}));  // 1000 * 96 / 168 = 571.4
    EXPECT_EQ(WindowRect(h), (RECT{100, 100, 671, 500}));
    MoveWindow(h, 200, 100, 571, 400, TRUE);  // still on the primary
    EXPECT_EQ(g_heard.size(), 1u);

    // Its own monitor's scale changes: it hears of that too.
    g_bApplyDpiSuggestion = false;
    // The window is 571 by 400 at 96 dpi. At 120 the suggested width rounds to 714 and the height
    // is 500, which added to 200, 100 gives the edges 914 and 600.
    ASSERT_TRUE(win32sim::SetMonitorDpi(win32sim::PrimaryMonitor(), 120));
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[1].rect, (RECT{200, 100, 914, 600}));  // 571 * 1.25 = 713.75
    // A minimised window hears of its scale once restored.
    ShowWindow(h, SW_MINIMIZE);
    ASSERT_TRUE(win32sim::SetMonitorDpi(win32sim::PrimaryMonitor(), 144));
    EXPECT_EQ(g_heard.size(), 2u);
    // The change made while the window was minimised is told now, as the third message.
    ShowWindow(h, SW_RESTORE);
    EXPECT_EQ(g_heard.size(), 3u);
}

// Unplugging a monitor: the window it held hears that it was moved, then
// every window hears of the display change; a window on the primary only of
// the latter. Plugging one in moves nothing.
TEST_F(ShellTest, DisplayChangesAreAnnounced) {
    const auto [primary, left] = win32sim::UseTwoMonitors();
    const HWND hOnLeft = Frame({-1000, 100, -200, 700});
    const HWND hOnPrimary = Frame({100, 100, 900, 700});
    std::vector<std::pair<HWND, UINT>> order;
    // The window procedure below can have no captures, so it reaches the local list through this
    // static. It is set anew on each run and cleared at the end, since the list dies with the
    // test.
    static std::vector<std::pair<HWND, UINT>>* s_pOrder = nullptr;
    s_pOrder = &order;
    const auto record = [](HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_WINDOWPOSCHANGED || msg == WM_DISPLAYCHANGE) s_pOrder->push_back({hWnd, msg});
        // Passing on to Listener fills g_heard as well, which supplies the rectangle and wParam
        // checked below.
        return Listener(hWnd, msg, wParam, lParam);
    };
    for (HWND h : {hOnLeft, hOnPrimary}) {
        // Takes the place of the Listener that Frame installed.
        SetWindowLongPtrW(h, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(record)));
    }
    ASSERT_TRUE(win32sim::RemoveMonitor(left));
    // The window that was moved hears of both before the other one hears anything.
    const std::vector<std::pair<HWND, UINT>> want = {{hOnLeft, WM_WINDOWPOSCHANGED},
                                                     {hOnLeft, WM_DISPLAYCHANGE},
                                                     {hOnPrimary, WM_DISPLAYCHANGE}};
    EXPECT_EQ(order, want);
    // The announced place is where the window really stands afterwards.
    EXPECT_EQ(g_heard[0].rect, WindowRect(hOnLeft));
    // The wParam of WM_DISPLAYCHANGE is the colour depth in bits per pixel.
    EXPECT_EQ(g_heard[1].wParam, 32u);
    order.clear();
    win32sim::AddMonitor({-1280, 0, 0, 1024});
    // No WM_WINDOWPOSCHANGED this time: the window that was moved away stays where it is when a
    // monitor returns.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{hOnLeft, WM_DISPLAYCHANGE},
                                                         {hOnPrimary, WM_DISPLAYCHANGE}}));
    EXPECT_TRUE(win32sim::MessageLog().empty());  // the desktop's own messages are not logged
    s_pOrder = nullptr;
}

// Points to the running test's list and is null otherwise, in which case the hook just passes on.
std::vector<UINT>* g_pHooked = nullptr;
LRESULT CallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam) {
    const auto* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && g_pHooked != nullptr) g_pHooked->push_back(p->message);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(ShellTest, CallWndProcHooksHearSentMessagesOnly) {
    std::vector<UINT> hooked;
    g_pHooked = &hooked;
    {
        // The inner block ends the hook's life before g_pHooked is cleared and the list is
        // compared.
        win32sim::ScopedHook hook(WH_CALLWNDPROC, &CallWndProcHook, GetCurrentThreadId());
        ASSERT_NE(hook.get(), nullptr);
        const HWND h = Frame({100, 100, 900, 700});
        // Drops what was sent while the window was being created.
        hooked.clear();
        SendMessageW(h, WM_USER + 1, 0, 0);
        // A posted message reaches the window through the queue when PumpMessages runs, and this
        // kind of hook does not hear it.
        PostMessageW(h, WM_USER + 2, 0, 0);
        win32sim::PumpMessages();
        DestroyWindow(h);
    }
    g_pHooked = nullptr;
    // The last two are sent by DestroyWindow, which is why the window is destroyed while the hook
    // is still there.
    EXPECT_EQ(hooked, (std::vector<UINT>{WM_USER + 1, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(ShellTest, CallsAreFoundByNameUnlessTheDeskLacksThem) {
    const HMODULE hUser = GetModuleHandleW(u"USER32.DLL");
    ASSERT_NE(hUser, nullptr);
    // The name is matched without regard to case, and the .dll ending may be left out.
    EXPECT_EQ(GetModuleHandleW(u"user32"), hUser);
    EXPECT_NE(GetProcAddress(hUser, "IsWindowArranged"), nullptr);
    EXPECT_EQ(GetProcAddress(hUser, "NoSuchCall"), nullptr);
    const HMODULE hDwm = LoadLibraryW(u"dwmapi.dll");
    ASSERT_NE(hDwm, nullptr);
    EXPECT_NE(GetProcAddress(hDwm, "DwmGetWindowAttribute"), nullptr);
    // Each module answers for its own calls: this one exists, but in user32.
    EXPECT_EQ(GetProcAddress(hDwm, "IsWindowArranged"), nullptr);
    EXPECT_EQ(LoadLibraryW(u"nosuch.dll"), nullptr);

    // Takes a single call away, as on a system that lacks it, while the module handle stays valid.
    // Reset brings the call back.
    win32sim::SetExportPresent(u"User32.dll", "IsWindowArranged", false);
    EXPECT_EQ(GetProcAddress(hUser, "IsWindowArranged"), nullptr);
    win32sim::Reset();
    EXPECT_NE(GetProcAddress(hUser, "IsWindowArranged"), nullptr);
}

TEST_F(ShellTest, VirtualDesktopManagerAsTheShellHasIt) {
    IVirtualDesktopManager* pManager = nullptr;
    // Before CoInitializeEx on this thread, no object can be made.
    EXPECT_EQ(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                               IID_IVirtualDesktopManager, reinterpret_cast<void**>(&pManager)),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // A repeated call answers S_FALSE but still counts, so it needs a CoUninitialize of its own.
    // The first one stays in force for the rest of the test.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    CoUninitialize();
    ASSERT_EQ(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                               IID_IVirtualDesktopManager, reinterpret_cast<void**>(&pManager)),
              S_OK);

    const GUID first = win32sim::CurrentVirtualDesktop();
    const HWND h = Frame({100, 100, 900, 700});
    GUID id{};
    ASSERT_EQ(pManager->GetWindowDesktopId(h, &id), S_OK);
    EXPECT_EQ(id, first);
    // Adding a desktop does not switch to it. The first stays current, which is why the window,
    // once moved to the second, is no longer on the current one.
    const GUID second = win32sim::AddVirtualDesktop();
    EXPECT_FALSE(second == first);
    ASSERT_EQ(pManager->MoveWindowToDesktop(h, second), S_OK);
    EXPECT_EQ(win32sim::VirtualDesktopOf(h), second);
    BOOL bOn = TRUE;
    ASSERT_EQ(pManager->IsWindowOnCurrentVirtualDesktop(h, &bOn), S_OK);
    EXPECT_FALSE(bOn);
    // A desktop that is gone cannot take it; one removed gives its windows to the current one.
    ASSERT_TRUE(win32sim::RemoveVirtualDesktop(second));
    EXPECT_EQ(win32sim::VirtualDesktopOf(h), first);
    EXPECT_EQ(pManager->MoveWindowToDesktop(h, second), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(pManager->GetWindowDesktopId(nullptr, &id), E_INVALIDARG);

    // The object made earlier can still be called, but its methods now fail with E_ACCESSDENIED.
    win32sim::SetVirtualDesktopService(win32sim::VirtualDesktopService::refused);
    EXPECT_EQ(pManager->GetWindowDesktopId(h, &id), E_ACCESSDENIED);
    EXPECT_EQ(pManager->MoveWindowToDesktop(h, first), E_ACCESSDENIED);
    // Released before the last CoUninitialize, as COM requires of interface pointers.
    pManager->Release();
    win32sim::SetVirtualDesktopService(win32sim::VirtualDesktopService::absent);
    // Starts as null, and the check below expects the failed creation to leave it so.
    IVirtualDesktopManager* pNone = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                               IID_IVirtualDesktopManager, reinterpret_cast<void**>(&pNone)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(pNone, nullptr);
    // Balances the first CoInitializeEx.
    CoUninitialize();
}

TEST(Kernel, MulDivRoundsHalfAwayFromZeroAndTheClockMovesWhenTold) {
    // The exact quotients are 571.43, 8.75, 0.5, -0.5 and 1.5. Halves move away from zero, so -0.5
    // becomes -1 and not 0.
    EXPECT_EQ(MulDiv(1000, 96, 168), 571);
    EXPECT_EQ(MulDiv(7, 120, 96), 9);
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    EXPECT_EQ(MulDiv(-1, 1, 2), -1);
    EXPECT_EQ(MulDiv(-3, 1, -2), 2);
    // A zero divisor gives -1, and so does a result that does not fit in 32 bits, as in the next
    // line. A caller cannot tell either from a true -1, such as the one above.
    EXPECT_EQ(MulDiv(5, 3, 0), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
    const ULONGLONG t = GetTickCount64();
    win32sim::AdvanceTickCount(1500);
    EXPECT_EQ(GetTickCount64(), t + 1500);
    win32sim::Reset();
    // Reset does not turn the clock back, so a time taken before it stays comparable.
    EXPECT_EQ(GetTickCount64(), t + 1500);
}

}  // namespace

namespace {

// With a taskbar at the top, GetWindowPlacement speaks workspace coordinates
// to a frame and screen coordinates to a tool window, as Windows does.
TEST(ToolWindowPlacement, IsInScreenCoordinates) {
    win32sim::ScopedDesktop desktop;
    ASSERT_TRUE(win32sim::DockTaskbar(ABE_TOP, 40));
    // The first round makes an ordinary frame, the second a tool window; everything else is the
    // same.
    for (const DWORD exStyle : {DWORD{0}, WS_EX_TOOLWINDOW}) {
        const HWND h = CreateWindowExW(exStyle, u"Frame", u"F", WS_OVERLAPPEDWINDOW, 100, 200, 400,
                                       300, nullptr, nullptr, nullptr, nullptr);
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ASSERT_TRUE(GetWindowPlacement(h, &wp));
        // What separates the two coordinate systems: the taskbar's height for a frame, nothing for
        // a tool window. The frame's top of 200 is reported as 160.
        const LONG dy = exStyle == 0 ? 40 : 0;
        EXPECT_EQ(wp.rcNormalPosition, (RECT{100, 200 - dy, 500, 500 - dy}));
        // The way back adds the same distance: a top of 100 puts the frame at 140 on the screen
        // and the tool window at 100.
        wp.rcNormalPosition = {10, 100, 410, 400};
        ASSERT_TRUE(SetWindowPlacement(h, &wp));
        RECT rc{};
        GetWindowRect(h, &rc);
        EXPECT_EQ(rc, (RECT{10, 100 + dy, 410, 400 + dy}));
    }
}

}  // namespace
