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

// CW_USEDEFAULT opens a top-level window on the primary monitor, with a size.
TEST_F(CreationPromises, UseDefaultOpensOnThePrimaryMonitor) {
    const HWND h = MakeWindow(TEXT("Def"), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT);
    ASSERT_NE(h, nullptr);
    const RECT rc = WindowRectOf(h);
    EXPECT_GT(rc.right - rc.left, 0);
    EXPECT_GT(rc.bottom - rc.top, 0);
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), Primary());
}

}  // namespace
}  // namespace lkpplatform
