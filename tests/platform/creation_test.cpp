// The promises of window creation and the CBT hook chain (platform/README.md,
// "Creation and hooks"), on whatever backend runs them.
#include <string>
#include <vector>

#include "platform_check.h"

namespace lkpplatform {
namespace {

class CreationPromises : public PlatformTest {};

// What a creation hook saw of the window it was told of.
struct Sighting {
    HWND hWnd = nullptr;
    bool bIsWindow = false;
    bool bRectRead = false;
    HWND hParent = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    LONG style = 0;
    HWND hwndParent = nullptr;
};
std::vector<Sighting> g_sightings;

LRESULT Watcher(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && IsTestCreation(lParam)) {
        const HWND h = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        RECT rc{};
        g_sightings.push_back({h, IsWindow(h) != FALSE, GetWindowRect(h, &rc) != FALSE,
                               GetParent(h), cs->x, cs->y, cs->cx, cs->cy, cs->style,
                               cs->hwndParent});
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// HCBT_CREATEWND comes before the window is created, with the new handle
// (already a window, its parent known) and the application's parameters.
TEST_F(CreationPromises, CreationHookHearsTheNewHandleAndTheParameters) {
    const HWND parent = MakeWindow(TEXT("P"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    ASSERT_NE(parent, nullptr);
    g_sightings.clear();
    const HHOOK hHook = SetWindowsHookExW(WH_CBT, &Watcher, nullptr, GetCurrentThreadId());
    const HWND child = MakeWindow(TEXT("C"), WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, parent);
    UnhookWindowsHookEx(hHook);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(g_sightings.size(), 1u);
    const Sighting& s = g_sightings[0];
    EXPECT_EQ(s.hWnd, child);
    EXPECT_TRUE(s.bIsWindow);
    EXPECT_TRUE(s.bRectRead);
    EXPECT_EQ(s.hParent, parent);
    EXPECT_EQ(s.hwndParent, parent);
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, 20);
    EXPECT_EQ(s.cx, 300);
    EXPECT_EQ(s.cy, 200);
    EXPECT_EQ(static_cast<DWORD>(s.style), WS_CHILD | WS_VISIBLE);
}

LRESULT Rewriter(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && IsTestCreation(lParam)) {
        CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        cs->x = 77;
        cs->y = 66;
        cs->cx = 321;
        cs->cy = 123;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A hook's changes to the creation structure place the window.
TEST_F(CreationPromises, HookRewriteOfTheCreationStructurePlacesTheWindow) {
    if (!HookRewritePlacesTheWindow()) {
        GTEST_SKIP() << "this backend ignores a hook's CREATESTRUCTW changes (platform/README.md)";
    }
    const HHOOK hHook = SetWindowsHookExW(WH_CBT, &Rewriter, nullptr, GetCurrentThreadId());
    const HWND h = MakeWindow(TEXT("R"), WS_POPUP, 10, 10, 50, 50);
    UnhookWindowsHookEx(hHook);
    ASSERT_NE(h, nullptr);
    const RECT want{77, 66, 398, 189};
    EXPECT_TRUE(SameRect(WindowRectOf(h), want)) << testing::PrintToString(WindowRectOf(h));
}

// A non-zero hook result cancels the creation; the handle goes without a
// message to whoever subclassed it.
TEST_F(CreationPromises, VetoedCreationGivesNullAndSendsNothing) {
    static HWND s_vetoed = nullptr;
    s_vetoed = nullptr;
    EventLog log;
    const HHOOK hVeto = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (nCode == HCBT_CREATEWND && IsTestCreation(lParam)) {
                s_vetoed = reinterpret_cast<HWND>(wParam);
                return 1;
            }
            return CallNextHookEx(nullptr, nCode, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    // The veto hook is the newest: it runs before the log's and stops the chain.
    EXPECT_EQ(MakeWindow(TEXT("Veto"), WS_OVERLAPPEDWINDOW, 0, 0, 300, 200), nullptr);
    UnhookWindowsHookEx(hVeto);
    EXPECT_NE(s_vetoed, nullptr);
    EXPECT_FALSE(IsWindow(s_vetoed));
    EXPECT_TRUE(log.Events().empty());
}

TEST_F(CreationPromises, VetoedCreationOfASubclassedWindowSendsNoNcDestroy) {
    EventLog log;  // subclasses in its hook
    const HHOOK hVeto = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const LRESULT r = CallNextHookEx(nullptr, nCode, wParam, lParam);
            return nCode == HCBT_CREATEWND && IsTestCreation(lParam) ? 1 : r;
        },
        nullptr, GetCurrentThreadId());
    EXPECT_EQ(MakeWindow(TEXT("Veto"), WS_OVERLAPPEDWINDOW, 0, 0, 300, 200), nullptr);
    UnhookWindowsHookEx(hVeto);
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"HCBT_CREATEWND Veto"}));
}

// The newest hook runs first and reaches the older ones with CallNextHookEx.
TEST_F(CreationPromises, NewestHookRunsFirst) {
    static std::string s_order;
    s_order.clear();
    const HHOOK hOld = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            if (nCode == HCBT_CREATEWND && IsTestCreation(l)) s_order += "old ";
            return CallNextHookEx(nullptr, nCode, w, l);
        },
        nullptr, GetCurrentThreadId());
    const HHOOK hNew = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            const bool bOurs = nCode == HCBT_CREATEWND && IsTestCreation(l);
            if (bOurs) s_order += "new ";
            const LRESULT r = CallNextHookEx(nullptr, nCode, w, l);
            if (bOurs) s_order += "back ";
            return r;
        },
        nullptr, GetCurrentThreadId());
    const HWND h = MakeWindow(TEXT("Order"), WS_POPUP, 0, 0, 10, 10);
    UnhookWindowsHookEx(hNew);
    UnhookWindowsHookEx(hOld);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(s_order, "new old back ");
}

// A maximise posted from the creation hook takes effect when the thread's
// messages are processed, after the creation.
TEST_F(CreationPromises, MaximisePostedFromTheCreationHookHappensWhenPumped) {
    const HHOOK hHook = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            if (nCode == HCBT_CREATEWND && IsTestCreation(l)) {
                PostMessageW(reinterpret_cast<HWND>(w), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            }
            return CallNextHookEx(nullptr, nCode, w, l);
        },
        nullptr, GetCurrentThreadId());
    const HWND h = MakeWindow(TEXT("MaxMe"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600);
    UnhookWindowsHookEx(hHook);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(IsZoomed(h));
    Pump();
    EXPECT_TRUE(IsZoomed(h));
}

// CW_USEDEFAULT opens an overlapped window on the primary monitor, with a
// size (y is ignored then); for a popup or a child window it means 0.
TEST_F(CreationPromises, UseDefaultIsForOverlappedWindows) {
    const HWND h = MakeWindow(TEXT("Def"), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT);
    ASSERT_NE(h, nullptr);
    const RECT rc = WindowRectOf(h);
    EXPECT_GT(rc.right - rc.left, 0);
    EXPECT_GT(rc.bottom - rc.top, 0);
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), Primary());
    const HWND sized = MakeWindow(TEXT("Sized"), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 77, 300, 200);
    ASSERT_NE(sized, nullptr);
    const RECT rcSized = WindowRectOf(sized);
    EXPECT_EQ(rcSized.right - rcSized.left, 300);
    EXPECT_EQ(rcSized.bottom - rcSized.top, 200);
    EXPECT_EQ(MonitorFromWindow(sized, MONITOR_DEFAULTTONULL), Primary());

    const HWND popup = MakeWindow(TEXT("Popup"), WS_POPUP | WS_CAPTION, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(SameRect(WindowRectOf(popup), RECT{0, 0, 0, 0}));
    const HWND popupAt = MakeWindow(TEXT("PopupAt"), WS_POPUP, 10, 20, CW_USEDEFAULT, 0);
    EXPECT_TRUE(SameRect(WindowRectOf(popupAt), RECT{10, 20, 10, 20}));
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, h);
    ASSERT_NE(child, nullptr);
    const POINT o = ClientOrigin(h);
    EXPECT_TRUE(SameRect(WindowRectOf(child), RECT{o.x, o.y, o.x, o.y}));
}

// A visible overlapped window created with x = CW_USEDEFAULT is shown with y
// as the show command (SW_SHOW when y is CW_USEDEFAULT too); without
// WS_VISIBLE, y means nothing.
TEST_F(CreationPromises, YIsTheShowCommandOfAVisibleWindowAtTheDefaultPlace) {
    struct Case {
        int y;
        DWORD visible;
        bool bZoomed, bIconic, bVisible;
    };
    for (const Case& c : {Case{SW_SHOWMAXIMIZED, WS_VISIBLE, true, false, true},
                          Case{SW_SHOWMINIMIZED, WS_VISIBLE, false, true, true},
                          Case{SW_HIDE, WS_VISIBLE, false, false, false},
                          Case{CW_USEDEFAULT, WS_VISIBLE, false, false, true},
                          Case{SW_SHOWNORMAL, WS_VISIBLE, false, false, true},
                          Case{SW_SHOWMAXIMIZED, 0, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << (c.visible ? " visible" : ""));
        const HWND h =
            MakeWindow(TEXT("Show"), WS_OVERLAPPEDWINDOW | c.visible, CW_USEDEFAULT, c.y, 640, 480);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(IsZoomed(h) != FALSE, c.bZoomed);
        EXPECT_EQ(IsIconic(h) != FALSE, c.bIconic);
        EXPECT_EQ(IsWindowVisible(h) != FALSE, c.bVisible);
        DestroyWindow(h);
    }
}

// What the creation hook and the first WM_GETMINMAXINFO read of the new
// window: its style, the application's without WS_VISIBLE, and its rectangle,
// still empty at the origin of the area it lies in.
struct EarlyLook {
    LONG hookStyle = 0;   // GetWindowLongW in HCBT_CREATEWND
    LONG givenStyle = 0;  // lpcs->style
    RECT hookRect{};
    bool bMinMaxSeen = false;
    RECT minMaxRect{};
};
EarlyLook g_look;

LRESULT EarlyProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETMINMAXINFO && !g_look.bMinMaxSeen) {
        g_look.bMinMaxSeen = true;
        GetWindowRect(h, &g_look.minMaxRect);
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

LRESULT EarlyHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && IsTestCreation(lParam)) {
        const HWND h = reinterpret_cast<HWND>(wParam);
        g_look.hookStyle = GetWindowLongW(h, GWL_STYLE);
        g_look.givenStyle = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style;
        GetWindowRect(h, &g_look.hookRect);
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EarlyProc));
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(CreationPromises, EarlyLooksSeeTheStyleWithoutWsVisibleAndAnEmptyRectangle) {
    const HWND parent = MakeWindow(TEXT("P"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    ASSERT_NE(parent, nullptr);
    const POINT o = ClientOrigin(parent);
    struct Case {
        const char* what;
        DWORD style;
        HWND parent;
    };
    for (const Case& c :
         {Case{"maximised", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, nullptr},
          Case{"minimised popup", WS_POPUP | WS_VISIBLE | WS_MINIMIZE, nullptr},
          Case{"bare overlapped", WS_OVERLAPPED, nullptr},
          Case{"sizable child", WS_CHILD | WS_VISIBLE | WS_THICKFRAME, parent}}) {
        SCOPED_TRACE(c.what);
        g_look = {};
        const HHOOK hHook = SetWindowsHookExW(WH_CBT, &EarlyHook, nullptr, GetCurrentThreadId());
        const HWND h = MakeWindow(TEXT("Early"), c.style, 50, 60, 300, 200, c.parent);
        UnhookWindowsHookEx(hHook);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(static_cast<DWORD>(g_look.givenStyle), c.style);
        EXPECT_EQ(static_cast<DWORD>(g_look.hookStyle), c.style & ~WS_VISIBLE);
        const RECT empty = c.parent ? RECT{o.x, o.y, o.x, o.y} : RECT{0, 0, 0, 0};
        EXPECT_TRUE(SameRect(g_look.hookRect, empty)) << testing::PrintToString(g_look.hookRect);
        if (g_look.bMinMaxSeen) {
            EXPECT_TRUE(SameRect(g_look.minMaxRect, empty))
                << testing::PrintToString(g_look.minMaxRect);
        }
        DestroyWindow(h);
    }
}

// The system adds WS_CLIPSIBLINGS to every window that is not a child
// window and WS_CAPTION to an overlapped one, and WS_EX_WINDOWEDGE to a
// window with a dialog or sizing frame (not a popup's or child's with
// WS_EX_STATICEDGE) or WS_EX_DLGMODALFRAME, taking it from any other.
TEST_F(CreationPromises, CreationAddsClipSiblingsCaptionAndWindowEdge) {
    const HWND parent = MakeWindow(TEXT("P"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    ASSERT_NE(parent, nullptr);
    struct Case {
        const char* what;
        DWORD style, exStyle;
        bool bChild;
        DWORD added;  // WS_CLIPSIBLINGS, WS_CAPTION
        bool bEdge;
    };
    for (const Case& c : {
             Case{"bare overlapped", WS_OVERLAPPED, 0, false, WS_CLIPSIBLINGS | WS_CAPTION, true},
             Case{"popup", WS_POPUP, 0, false, WS_CLIPSIBLINGS, false},
             Case{"popup given the edge", WS_POPUP, WS_EX_WINDOWEDGE, false, WS_CLIPSIBLINGS,
                  false},
             Case{"popup, dialog frame", WS_POPUP | WS_DLGFRAME, 0, false, WS_CLIPSIBLINGS, true},
             Case{"popup, modal frame", WS_POPUP, WS_EX_DLGMODALFRAME, false, WS_CLIPSIBLINGS,
                  true},
             Case{"sizable popup, static edge", WS_POPUP | WS_THICKFRAME, WS_EX_STATICEDGE, false,
                  WS_CLIPSIBLINGS, false},
             Case{"sizable overlapped, static edge", WS_THICKFRAME, WS_EX_STATICEDGE, false,
                  WS_CLIPSIBLINGS | WS_CAPTION, true},
             Case{"popup and child", WS_POPUP | WS_CHILD, 0, false, WS_CLIPSIBLINGS, false},
             Case{"child", WS_CHILD, 0, true, 0, false},
             Case{"sizable child", WS_CHILD | WS_THICKFRAME, 0, true, 0, true},
             Case{"sizable child, static edge", WS_CHILD | WS_THICKFRAME, WS_EX_STATICEDGE, true, 0,
                  false},
         }) {
        SCOPED_TRACE(c.what);
        const HWND h = MakeWindow(TEXT("Styled"), c.style, 10, 10, 300, 200,
                                  c.bChild ? parent : nullptr, c.exStyle);
        ASSERT_NE(h, nullptr);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE));
        EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CAPTION), (c.style & WS_CAPTION) | c.added);
        EXPECT_EQ((exStyle & WS_EX_WINDOWEDGE) != 0, c.bEdge);
        EXPECT_EQ(exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME),
                  c.exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME));
        DestroyWindow(h);
    }
}

// WS_POPUP | WS_CHILD is a popup: without a parent a top-level window, with
// one a top-level window it owns. WS_CHILD alone needs a parent.
TEST_F(CreationPromises, PopupChildIsAPopupAndAChildNeedsAParent) {
    const HWND lone = MakeWindow(TEXT("Lone"), WS_POPUP | WS_CHILD, 30, 40, 200, 100);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(GetParent(lone), nullptr);
    EXPECT_EQ(GetAncestor(lone, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(SameRect(WindowRectOf(lone), RECT{30, 40, 230, 140}));
    const HWND owner = MakeWindow(TEXT("Owner"), WS_OVERLAPPEDWINDOW, 100, 100, 800, 600);
    const HWND owned = MakeWindow(TEXT("Owned"), WS_POPUP | WS_CHILD, 30, 40, 200, 100, owner);
    ASSERT_TRUE(owner && owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsChild(owner, owned));
    EXPECT_TRUE(SameRect(WindowRectOf(owned), RECT{30, 40, 230, 140}));
    SetLastError(0);
    EXPECT_EQ(MakeWindow(TEXT("Orphan"), WS_CHILD, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

}  // namespace
}  // namespace lkpplatform
