/*
 * Checks how the simulated desktop runs WH_CBT hooks while windows are created and destroyed: the
 * order of the chain, vetoes, rewritten creation data, threads and unhooking. Hooks are plain
 * function pointers that cannot carry state, so they report through globals and statics, which the
 * test body reads afterwards. The fixture resets the ones hooks A and B use before each test;
 * tests that read g_events or a static of their own reset it themselves. What a hook records is
 * taken while it runs, because a handle may be dead by the time the test looks.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

// What the hooks saw, in order: "<hook>:<code>:<title>" plus what they
// checked about the window at that moment.
struct Seen {
    std::string hook;
    int code;
    HWND hwnd;
    bool isWindow;
    RECT rect;
    std::u16string title;
};
std::vector<Seen> g_seen;
// The CBT codes start at 0, so -1 matches none of them.
LRESULT g_vetoCode = -1;    // the code hook "B" vetoes, if any
bool g_bStopChain = false;  // hook "B" does not pass on

// The wParam of HCBT_CREATEWND and HCBT_DESTROYWND is the window's handle. Rectangle and title are
// copied here, as neither can be asked for once the window is gone; the title is cut at 63
// characters.
Seen Observe(const char* hook, int nCode, WPARAM wParam) {
    const HWND h = reinterpret_cast<HWND>(wParam);
    Seen s{hook, nCode, h, IsWindow(h) != FALSE, {}, {}};
    GetWindowRect(h, &s.rect);
    WCHAR buf[64] = {};
    GetWindowTextW(h, buf, 64);
    s.title = buf;
    return s;
}

LRESULT HookA(int nCode, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(Observe("A", nCode, wParam));
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT HookB(int nCode, WPARAM wParam, LPARAM lParam) {
    // Recorded before the veto, so a refused call still shows up in g_seen.
    g_seen.push_back(Observe("B", nCode, wParam));
    // A nonzero result refuses the operation. Returning without CallNextHookEx also keeps the
    // older hooks from hearing of it.
    if (nCode == g_vetoCode) return 1;
    if (g_bStopChain) return 0;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Moves, resizes and restyles every window being created.
LRESULT Rewriter(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) {
        // lpcs points to the values the creation goes on to use, so writing through it changes the
        // window itself and not a copy.
        CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        cs->x = -700;
        cs->y = 33;
        cs->cx = 321;
        cs->cy = 123;
        cs->style = static_cast<LONG>(WS_POPUP | WS_VISIBLE);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class CbtChainTest : public ::testing::Test {
  protected:
    // The globals outlive a test, and a veto left over from one would stop the windows of the
    // next.
    void SetUp() override {
        g_seen.clear();
        g_vetoCode = -1;
        g_bStopChain = false;
    }
    // As a member it outlives the hooks that a test body holds as locals.
    win32sim::ScopedDesktop desktop;

    static HWND Create(LPCWSTR title, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr) {
        return CreateWindowExW(0, u"Test", title, style, 10, 20, 300, 200, parent, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(CbtChainTest, NewestHookRunsFirstOnAHandleThatIsAlreadyAWindow) {
    // A is installed first and B second, so the order expected below, B then A, is the reverse of
    // installation.
    win32sim::ScopedHook a(WH_CBT, HookA);
    win32sim::ScopedHook b(WH_CBT, HookB);
    const HWND h = Create(u"Main");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hook, "B");
    EXPECT_EQ(g_seen[1].hook, "A");
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.code, HCBT_CREATEWND);
        EXPECT_EQ(s.hwnd, h);
        // As on Windows: already a window, with no title and no size yet.
        EXPECT_TRUE(s.isWindow);
        EXPECT_EQ(s.title, u"");
        // Create asked for a width of 300, which the window does not have yet at this point.
        EXPECT_EQ(s.rect.right - s.rect.left, 0);
    }
}

TEST_F(CbtChainTest, ChildsParentIsKnownDuringItsCreationHooks) {
    const HWND parent = Create(u"Parent");
    // A lambda without captures can reach a static but not an ordinary local. It is cleared by
    // hand because its value would survive a repeated run of the test.
    static HWND s_parentSeen = nullptr;
    s_parentSeen = nullptr;
    win32sim::ScopedHook hook(WH_CBT, [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
        if (nCode == HCBT_CREATEWND) s_parentSeen = GetParent(reinterpret_cast<HWND>(w));
        return CallNextHookEx(nullptr, nCode, w, l);
    });
    ASSERT_NE(Create(u"Child", WS_CHILD, parent), nullptr);
    EXPECT_EQ(s_parentSeen, parent);
}

TEST_F(CbtChainTest, HookThatDoesNotPassOnEndsTheChain) {
    win32sim::ScopedHook a(WH_CBT, HookA);
    win32sim::ScopedHook b(WH_CBT, HookB);
    g_bStopChain = true;
    // B returns 0, which is no veto: the window is made although A never hears of it.
    ASSERT_NE(Create(u"Main"), nullptr);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hook, "B");
}

TEST_F(CbtChainTest, RewrittenCreateStructTakesEffect) {
    win32sim::ScopedHook rewriter(WH_CBT, Rewriter);
    const HWND h = Create(u"Main", WS_OVERLAPPEDWINDOW);
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(h, &rc));
    // Position plus size gives the far edges: -700 + 321 = -379 and 33 + 123 = 156. Nothing is
    // left of the 10, 20, 300, 200 that Create passed.
    EXPECT_EQ(rc, (RECT{-700, 33, -379, 156}));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)),
              WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS);  // the system's addition
    ASSERT_TRUE(GetClientRect(h, &rc));
    EXPECT_EQ(rc, (RECT{0, 0, 321, 123}));  // a popup without frame
}

TEST_F(CbtChainTest, VetoedCreationGivesNoWindow) {
    win32sim::ScopedHook a(WH_CBT, HookA);
    win32sim::ScopedHook b(WH_CBT, HookB);
    g_vetoCode = HCBT_CREATEWND;
    EXPECT_EQ(Create(u"Main"), nullptr);
    ASSERT_EQ(g_seen.size(), 1u);  // the veto also ends the chain
    // This handle was a window while the hook ran; the veto took it away again.
    EXPECT_FALSE(IsWindow(g_seen[0].hwnd));
    EXPECT_TRUE(win32sim::Windows().empty());
}

// Hooks and window procedures write what they hear here, "<event> <title>".
std::vector<std::string> g_events;

// Keeps the low byte of each character, which is enough for the ASCII titles used here.
std::string Narrow(HWND h) {
    WCHAR buf[32] = {};
    GetWindowTextW(h, buf, 32);
    std::string out;
    for (const WCHAR* p = buf; *p != 0; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

LRESULT EventProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // IsWindow is asked while the message is handled. A window that vanished too early would add "
    // (gone)" to its line and so fail the comparison.
    if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
        g_events.push_back((msg == WM_DESTROY ? "WM_DESTROY " : "WM_NCDESTROY ") + Narrow(h) +
                           (IsWindow(h) ? "" : " (gone)"));
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

LRESULT EventHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_DESTROYWND) {
        const HWND h = reinterpret_cast<HWND>(wParam);
        g_events.push_back("HCBT_DESTROYWND " + Narrow(h) + (IsWindow(h) ? "" : " (gone)"));
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Destroying P takes its child C1 (with C1's child G) and the popup O that P
// owns. As on Windows (and Wine): O goes completely once P's destruction has
// been told, before P's WM_DESTROY; WM_DESTROY runs parents first,
// WM_NCDESTROY children first; every window still exists when it hears.
// Whether children hear HCBT_DESTROYWND is the desktop's switch.
TEST_F(CbtChainTest, DestructionOrderIsWindowsOwnedWindowsFirstThenTheTree) {
    for (const bool bNotifyChildren : {false, true}) {
        SCOPED_TRACE(bNotifyChildren ? "children notified" : "children not notified");
        // Both rounds share one fixture, so the desktop is reset by hand before each.
        win32sim::Reset();
        win32sim::SetNotifyChildDestruction(bNotifyChildren);
        const HWND p = Create(u"P");
        const HWND c1 = Create(u"C1", WS_CHILD, p);
        const HWND g = Create(u"G", WS_CHILD, c1);
        const HWND o = Create(u"O", WS_POPUP, p);
        // All four windows get EventProc after they exist, so each reports its own end.
        for (HWND h : {p, c1, g, o}) {
            SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EventProc));
        }
        g_events.clear();
        win32sim::ScopedHook hook(WH_CBT, EventHook);
        ASSERT_TRUE(DestroyWindow(p));

        // These five events are the same in both rounds: O is finished completely between the
        // notification for P and P's WM_DESTROY.
        std::vector<std::string> expected = {"HCBT_DESTROYWND P", "HCBT_DESTROYWND O",
                                             "WM_DESTROY O", "WM_NCDESTROY O", "WM_DESTROY P"};
        // A child's notification comes right before that child's WM_DESTROY, so the full list has
        // ten events without the switch and twelve with it.
        if (bNotifyChildren) expected.push_back("HCBT_DESTROYWND C1");
        expected.push_back("WM_DESTROY C1");
        if (bNotifyChildren) expected.push_back("HCBT_DESTROYWND G");
        for (const char* e :
             {"WM_DESTROY G", "WM_NCDESTROY G", "WM_NCDESTROY C1", "WM_NCDESTROY P"}) {
            expected.push_back(e);
        }
        EXPECT_EQ(g_events, expected);
        EXPECT_FALSE(IsWindow(p) || IsWindow(c1) || IsWindow(g) || IsWindow(o));
    }
}

TEST_F(CbtChainTest, DestructionIsToldWhileTheWindowExists) {
    const HWND parent = Create(u"Parent");
    const HWND child = Create(u"Child", WS_CHILD, parent);
    RECT childRect{};
    // Asked for now, since the handle is dead after DestroyWindow and the hook's record needs
    // something to be compared with.
    GetWindowRect(child, &childRect);
    win32sim::ScopedHook a(WH_CBT, HookA);

    ASSERT_TRUE(DestroyWindow(child));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].code, HCBT_DESTROYWND);
    EXPECT_EQ(g_seen[0].hwnd, child);
    EXPECT_TRUE(g_seen[0].isWindow);
    EXPECT_EQ(g_seen[0].rect, childRect);
    EXPECT_EQ(g_seen[0].title, u"Child");
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(IsWindow(parent));
}

// A hook that subclassed the window and then vetoed its creation hears no
// WM_NCDESTROY: on Windows the handle just goes.
TEST_F(CbtChainTest, VetoedCreationSendsNoDestructionMessage) {
    g_events.clear();
    win32sim::ScopedHook hook(WH_CBT, [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
        // Other codes pass through; a creation is subclassed first and refused after, so EventProc
        // is in place when the handle goes.
        if (nCode != HCBT_CREATEWND) return CallNextHookEx(nullptr, nCode, w, l);
        SetWindowLongPtrW(reinterpret_cast<HWND>(w), GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(&EventProc));
        return 1;
    });
    EXPECT_EQ(Create(u"Veto"), nullptr);
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(win32sim::Windows().empty());
}

TEST_F(CbtChainTest, VetoedDestructionKeepsTheWindow) {
    const HWND h = Create(u"Main");
    // Installed after the creation, so the destruction is the first thing it hears.
    win32sim::ScopedHook b(WH_CBT, HookB);
    g_vetoCode = HCBT_DESTROYWND;
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_TRUE(IsWindow(h));
    // With the veto lifted the same handle can be destroyed, which shows that the refused attempt
    // left it usable.
    g_vetoCode = -1;
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(CbtChainTest, ThreadHookHearsOnlyItsThreadAndGlobalHookRunsOnTheCreatingThread) {
    static DWORD s_globalThread = 0;
    static int s_threadHookCalls = 0;
    s_globalThread = 0;
    s_threadHookCalls = 0;
    // Without a thread id the hook covers every thread; the one below is bound to the test's own.
    win32sim::ScopedHook global(WH_CBT, [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
        if (nCode == HCBT_CREATEWND) s_globalThread = GetCurrentThreadId();
        return CallNextHookEx(nullptr, nCode, w, l);
    });
    win32sim::ScopedHook mine(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            ++s_threadHookCalls;
            return CallNextHookEx(nullptr, nCode, w, l);
        },
        GetCurrentThreadId());

    DWORD dwWorker = 0;
    HWND hWorker = nullptr;
    std::thread worker([&] {
        // The worker writes these locals and the statics, and the test reads them after join, so
        // the two never touch them at the same time.
        dwWorker = GetCurrentThreadId();
        hWorker = Create(u"Worker");
    });
    worker.join();
    ASSERT_NE(hWorker, nullptr);
    EXPECT_NE(dwWorker, GetCurrentThreadId());
    EXPECT_EQ(s_globalThread, dwWorker);
    EXPECT_EQ(s_threadHookCalls, 0);
    // The window still names its creating thread after that thread has ended.
    EXPECT_EQ(GetWindowThreadProcessId(hWorker, nullptr), dwWorker);

    Create(u"Here");
    // One creation on this thread makes one call, and the worker's window added none.
    EXPECT_EQ(s_threadHookCalls, 1);
    EXPECT_EQ(s_globalThread, GetCurrentThreadId());
}

// Unhooks itself (and the hook after it in the chain keeps running).
HHOOK g_selfRemoving = nullptr;
LRESULT SelfRemoving(int nCode, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(Observe("S", nCode, wParam));
    // The hook takes itself out during its first call. CallNextHookEx must still find the next
    // hook from here, or A would miss the first window.
    UnhookWindowsHookEx(g_selfRemoving);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(CbtChainTest, HookRemovedWhileRunningStillPassesOn) {
    win32sim::ScopedHook a(WH_CBT, HookA);
    // Kept as a raw handle because the hook removes itself, and stored before the first Create
    // because the hook reads it.
    g_selfRemoving = SetWindowsHookExW(WH_CBT, SelfRemoving, nullptr, 0);
    ASSERT_NE(g_selfRemoving, nullptr);
    EXPECT_EQ(win32sim::HookCount(), 2u);
    Create(u"One");
    Create(u"Two");
    // Window "One" gives S and A, window "Two" gives A alone: three records.
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].hook, "S");
    EXPECT_EQ(g_seen[1].hook, "A");
    EXPECT_EQ(g_seen[2].hook, "A");
    EXPECT_EQ(win32sim::HookCount(), 1u);
    // The handle was used up by the hook's own call, so a second removal fails.
    EXPECT_FALSE(UnhookWindowsHookEx(g_selfRemoving));
}

TEST_F(CbtChainTest, OnlyCbtHooksAreAcceptedAndResetKeepsThem) {
    // The hook type next to WH_CBT and a null procedure are both refused with a null handle.
    EXPECT_EQ(SetWindowsHookExW(WH_CBT + 1, HookA, nullptr, 0), nullptr);
    EXPECT_EQ(SetWindowsHookExW(WH_CBT, nullptr, nullptr, 0), nullptr);
    win32sim::ScopedHook a(WH_CBT, HookA);
    win32sim::Reset();
    EXPECT_EQ(win32sim::HookCount(), 1u);
    EXPECT_EQ(CallNextHookEx(a.get(), HCBT_CREATEWND, 0, 0), 0);  // outside a notification
}

}  // namespace
