/*
 * Tests the message queue of the simulated desktop: posted messages wait until PumpMessages
 * delivers them, while sent ones reach the window procedure at once. Both kinds go through the
 * same procedure and into the same log, entered at the time of the call. The fixture makes a fresh
 * window for each test, and the results are read from window state, the log or a recording
 * procedure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

class MessageTest : public ::testing::Test {
  protected:
    // Declared before the window, since members are initialised in order and the window must be
    // created on this desktop.
    win32sim::ScopedDesktop desktop;
    HWND h = CreateWindowExW(0, u"Test", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
};

TEST_F(MessageTest, PostedMaximiseTakesEffectWhenPumped) {
    win32sim::DockTaskbar(ABE_BOTTOM, 40);
    ASSERT_TRUE(PostMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(win32sim::PendingMessages(), 1u);

    EXPECT_EQ(win32sim::PumpMessages(), 1u);
    EXPECT_TRUE(IsZoomed(h));
    RECT rc{};
    GetWindowRect(h, &rc);
    // The work area, with the sizing frame outside it (as on Windows).
    EXPECT_EQ(rc, (RECT{-8, -8, 1928, 1048}));
    EXPECT_EQ(win32sim::PendingMessages(), 0u);

    PostMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    win32sim::PumpMessages();
    GetWindowRect(h, &rc);
    // The rectangle from before maximising: 300 + 640 = 940 and 200 + 480 = 680.
    EXPECT_EQ(rc, (RECT{300, 200, 940, 680}));
}

LRESULT MaximiseWhenCreated(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) {
        // Posted and not sent, because the window is still being created; the request waits in the
        // queue until creation is over.
        EXPECT_TRUE(PostMessageW(reinterpret_cast<HWND>(wParam), WM_SYSCOMMAND, SC_MAXIMIZE, 0));
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(MessageTest, MaximiseAskedForDuringCreationHappensWhenPumped) {
    HWND hNew = nullptr;
    {
        win32sim::ScopedHook hook(WH_CBT, MaximiseWhenCreated);
        hNew = CreateWindowExW(0, u"Test", u"", WS_OVERLAPPEDWINDOW, -900, 10, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    }
    ASSERT_NE(hNew, nullptr);
    EXPECT_FALSE(IsZoomed(hNew));
    win32sim::PumpMessages();
    EXPECT_TRUE(IsZoomed(hNew));
    const auto state = win32sim::Window(hNew);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->rect, (RECT{-8, -8, 1928, 1088}));  // nearest monitor: the only one
    // The place asked for at creation is kept for a later restore: -900 + 400 = -500 and 10 + 300
    // = 310.
    EXPECT_EQ(state->normalRect, (RECT{-900, 10, -500, 310}));
}

TEST_F(MessageTest, LogRecordsPostedAndSentMessagesInCallOrder) {
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(-5), 7));
    PostMessageW(h, WM_USER + 1, 2, 3);
    const std::vector<win32sim::Message> log = win32sim::MessageLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].hwnd, h);
    EXPECT_EQ(log[0].msg, WM_MOVE);
    // The low word is -5 as 16 bits, 0xFFFB, and the high word is 7. The cast to WORD keeps the
    // sign bits out of the upper half.
    EXPECT_EQ(log[0].lParam, 0x0007FFFB);
    EXPECT_FALSE(log[0].posted);
    EXPECT_EQ(log[1].msg, WM_USER + 1);
    EXPECT_EQ(log[1].wParam, 2u);
    EXPECT_EQ(log[1].lParam, 3);
    EXPECT_TRUE(log[1].posted);

    win32sim::PumpMessages();  // delivery adds nothing to the log
    EXPECT_EQ(win32sim::MessageLog().size(), 2u);
    win32sim::ClearMessageLog();
    EXPECT_TRUE(win32sim::MessageLog().empty());
}

TEST_F(MessageTest, SentSysCommandActsAtOnce) {
    SendMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(h));
    SendMessageW(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(h));
}

TEST_F(MessageTest, MessagesForDestroyedWindowsAreDropped) {
    PostMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    DestroyWindow(h);
    // The count covers delivered messages, so a dropped one is not included.
    EXPECT_EQ(win32sim::PumpMessages(), 0u);
    EXPECT_EQ(win32sim::PendingMessages(), 0u);
}

// A window procedure that records messages and reposts one message once.
std::vector<UINT> g_seen;
// Reposts on WM_USER alone; the WM_USER + 1 that it posts triggers nothing further, so pumping
// comes to an end.
LRESULT Recorder(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(msg);
    if (msg == WM_USER) PostMessageW(hWnd, WM_USER + 1, 0, 0);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

TEST_F(MessageTest, WindowProcedureGetsDeliveriesAndTheLastMessages) {
    g_seen.clear();
    const LONG_PTR prev = SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder));
    EXPECT_EQ(prev, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    PostMessageW(h, WM_USER, 0, 0);
    EXPECT_EQ(win32sim::PumpMessages(), 2u);  // also the one posted while pumping
    SendMessageW(h, WM_CLOSE, 0, 0);          // DefWindowProcW destroys the window
    EXPECT_FALSE(IsWindow(h));
    // WM_DESTROY and WM_NCDESTROY arrive while WM_CLOSE is still being handled, since the default
    // procedure destroys the window from inside that call.
    EXPECT_EQ(g_seen,
              (std::vector<UINT>{WM_USER, WM_USER + 1, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

}  // namespace
