// The promises of window destruction (platform/README.md, "Destruction").
// Whether child windows hear HCBT_DESTROYWND is not promised: Windows'
// documentation does not say, and Wine does not tell them.
#include <algorithm>
#include <string>
#include <vector>

#include "platform_check.h"

namespace lkpplatform {
namespace {

class DestructionPromises : public PlatformTest {};

// What a destruction hook could read of the window it was told of.
struct Seen {
    bool bIsWindow = false;
    RECT rc{};
    std::string title;
    HWND hParent = nullptr;
    bool bParentIsWindow = false;
};
Seen g_seen;
HWND g_watched = nullptr;

TEST_F(DestructionPromises, DestructionHookRunsWhileTheWindowExists) {
    const HWND p = MakeWindow(TEXT("P"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600);
    const HWND c = MakeWindow(TEXT("C2"), WS_CHILD | WS_VISIBLE, 310, 20, 300, 200, p);
    ASSERT_NE(c, nullptr);
    const RECT rcChild = WindowRectOf(c);
    g_seen = {};
    g_watched = c;
    const HHOOK hHook = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            const HWND h = reinterpret_cast<HWND>(w);
            if (nCode == HCBT_DESTROYWND && h == g_watched) {
                g_seen.bIsWindow = IsWindow(h) != FALSE;
                GetWindowRect(h, &g_seen.rc);
                g_seen.title = TitleOf(h);
                g_seen.hParent = GetParent(h);
                g_seen.bParentIsWindow = IsWindow(g_seen.hParent) != FALSE;
            }
            return CallNextHookEx(nullptr, nCode, w, l);
        },
        nullptr, GetCurrentThreadId());
    EXPECT_TRUE(DestroyWindow(c));
    UnhookWindowsHookEx(hHook);
    EXPECT_TRUE(g_seen.bIsWindow);
    EXPECT_TRUE(SameRect(g_seen.rc, rcChild));
    EXPECT_EQ(g_seen.title, "C2");
    EXPECT_EQ(g_seen.hParent, p);
    EXPECT_TRUE(g_seen.bParentIsWindow);
    EXPECT_FALSE(IsWindow(c));
    EXPECT_TRUE(IsWindow(p));
}

// DestroyWindow(P) of P with child C1 (child G) and owned popup O: P's hook,
// then O completely, then WM_DESTROY parents first and WM_NCDESTROY children
// first; children may or may not hear HCBT_DESTROYWND.
TEST_F(DestructionPromises, OwnedWindowsGoFirstThenTheChildrenWithTheWindow) {
    EventLog log;
    const HWND p = MakeWindow(TEXT("P"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600);
    const HWND c1 = MakeWindow(TEXT("C1"), WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, p);
    const HWND g = MakeWindow(TEXT("G"), WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, c1);
    const HWND o = MakeWindow(TEXT("O"), WS_POPUP | WS_VISIBLE, 400, 400, 100, 100, p);
    ASSERT_TRUE(p && c1 && g && o);
    log.Events().clear();

    EXPECT_TRUE(DestroyWindow(p));

    std::vector<std::string> events = log.Events();
    const bool bChildrenHeard =
        std::find(events.begin(), events.end(), "HCBT_DESTROYWND C1") != events.end();
    if (bChildrenHeard) {  // the platform tells of children: each just before its WM_DESTROY
        EXPECT_EQ(std::count(events.begin(), events.end(), "HCBT_DESTROYWND G"), 1);
        std::erase(events, std::string("HCBT_DESTROYWND C1"));
        std::erase(events, std::string("HCBT_DESTROYWND G"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"HCBT_DESTROYWND P", "HCBT_DESTROYWND O",
                                                "WM_DESTROY O", "WM_NCDESTROY O", "WM_DESTROY P",
                                                "WM_DESTROY C1", "WM_DESTROY G", "WM_NCDESTROY G",
                                                "WM_NCDESTROY C1", "WM_NCDESTROY P"}));
    EXPECT_FALSE(IsWindow(p) || IsWindow(c1) || IsWindow(g) || IsWindow(o));
}

// The windows a window owns go in Z-order, topmost first: the newest first,
// unless one was brought up.
TEST_F(DestructionPromises, OwnedWindowsGoTopmostFirst) {
    EventLog log;
    const HWND owner = MakeWindow(TEXT("O"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND a = MakeWindow(TEXT("A"), WS_POPUP, 10, 10, 30, 20, owner);
    const HWND b = MakeWindow(TEXT("B"), WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, owner);
    const HWND c = MakeWindow(TEXT("C"), WS_POPUP, 10, 10, 30, 20, owner);
    ASSERT_TRUE(owner && a && b && c);
    ASSERT_TRUE(SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    log.Events().clear();

    EXPECT_TRUE(DestroyWindow(owner));

    std::vector<std::string> heard;
    for (const std::string& e : log.Events()) {
        if (e.rfind("HCBT_DESTROYWND", 0) == 0) heard.push_back(e);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"HCBT_DESTROYWND O", "HCBT_DESTROYWND B",
                                               "HCBT_DESTROYWND C", "HCBT_DESTROYWND A"}));
}

// A destroyed handle is no window: calls fail and leave their output, and
// the text calls give an empty, terminated string.
TEST_F(DestructionPromises, DestroyedHandleFailsEverywhere) {
    const HWND h = MakeWindow(TEXT("Gone"), WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 0, 0, 10, 10, h);
    ASSERT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(h));
    RECT rc{1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(h, &rc));
    EXPECT_FALSE(GetClientRect(h, &rc));
    EXPECT_TRUE(SameRect(rc, RECT{1, 2, 3, 4}));
    POINT pt{5, 6};
    EXPECT_FALSE(ScreenToClient(h, &pt));
    EXPECT_EQ(pt.x, 5);
    EXPECT_FALSE(MoveWindow(h, 0, 0, 10, 10, TRUE));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(GetParent(child), nullptr);
    WCHAR buf[8];
    std::fill(std::begin(buf), std::end(buf), WCHAR{'X'});
    EXPECT_EQ(GetWindowTextW(h, buf, 8), 0);
    EXPECT_EQ(buf[0], WCHAR{0});
    EXPECT_EQ(GetWindowTextLengthW(h), 0);
    EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
}

}  // namespace
}  // namespace lkpplatform
