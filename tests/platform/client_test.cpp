// The promises of messages, of the hook library's clients and of CWnd's
// binding (platform/README.md, "Messages", "platform/hook", "CWnd"), which
// the library builds on, over whatever backend runs them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/hook/hook_client.h"
#include "platform/mfc/cwnd.h"
#include "platform_check.h"

namespace lkpplatform {
namespace {

class ClientPromises : public PlatformTest {};

std::vector<UINT> g_messages;

LRESULT CountingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER || msg == WM_USER + 1) {
        g_messages.push_back(msg);
        return 42;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// A sent message is delivered at once with its result; a posted one waits
// for the thread to process its messages; neither reaches a non-window.
TEST_F(ClientPromises, SentMessagesArriveAtOncePostedOnesWhenProcessed) {
    const HWND h = MakeWindow(TEXT("M"), WS_POPUP, 0, 0, 100, 100);
    ASSERT_NE(h, nullptr);
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
    g_messages.clear();
    EXPECT_TRUE(PostMessageW(h, WM_USER + 1, 0, 0));
    EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 42);
    EXPECT_EQ(g_messages, (std::vector<UINT>{WM_USER}));
    Pump();
    EXPECT_EQ(g_messages, (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

// Records what it hears.
class Listener : public KCHookCbtClient {
  public:
    Listener(std::vector<std::string>* pLog, std::string name)
        : KCHookCbtClient(false), m_pLog(pLog), m_name(std::move(name)) {}
    ~Listener() override = default;
    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override {
        if (!IsTestClass(pCreate->lpcs->lpszClass)) return;  // a window of the system's
        m_ours.push_back(hWnd);
        m_pLog->push_back(m_name + " create " + (IsWindow(hWnd) ? "window" : "none"));
        if (m_bMove) {
            pCreate->lpcs->x = 200;
            pCreate->lpcs->y = 150;
        }
    }
    void OnDestroyWindow(HWND hWnd) override {
        if (std::find(m_ours.begin(), m_ours.end(), hWnd) == m_ours.end()) return;
        m_pLog->push_back(m_name + " destroy " + TitleOf(hWnd));
    }
    bool m_bMove = false;

  private:
    std::vector<std::string>* m_pLog;
    std::string m_name;
    std::vector<HWND> m_ours;
};

// Clients hear of every creation (their changes to the creation structure
// take effect) and destruction, in construction order, while they live.
TEST_F(ClientPromises, HookClientsHearInConstructionOrderWhileTheyLive) {
    std::vector<std::string> log;
    auto first = std::make_unique<Listener>(&log, "first");
    Listener second(&log, "second");  // only hears of windows made after it
    second.m_bMove = true;
    const HWND h = MakeWindow(TEXT("W"), WS_POPUP, 10, 10, 100, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first create window", "second create window"}));
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{200, 150, 300, 250}));
    first.reset();
    log.clear();
    ASSERT_TRUE(DestroyWindow(h));
    EXPECT_EQ(log, (std::vector<std::string>{"second destroy W"}));
}

// Records whether its object was bound when it heard of the window.
class BindingWatcher : public KCHookCbtClient {
  public:
    explicit BindingWatcher(CWnd* pWnd) : KCHookCbtClient(false), m_pWnd(pWnd) {}
    // Windows of the system's own (an IME window) leave the flags alone.
    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override {
        if (IsTestClass(pCreate->lpcs->lpszClass)) m_bBoundAtCreation = m_pWnd->m_hWnd == hWnd;
    }
    void OnDestroyWindow(HWND hWnd) override {
        if (hWnd == m_hCreated) {
            m_bBoundAtDestruction = m_pWnd->m_hWnd == hWnd && CWnd::FromHandle(hWnd) == m_pWnd;
        }
    }
    HWND m_hCreated = nullptr;  // the window whose destruction is watched
    CWnd* m_pWnd;
    bool m_bBoundAtCreation = false;
    bool m_bBoundAtDestruction = false;
};

// CWnd::CreateEx binds m_hWnd before an older hook hears of the window;
// m_hWnd stays bound while HCBT_DESTROYWND runs and is cleared after; a
// vetoed creation leaves the object unbound.
TEST_F(ClientPromises, CWndIsBoundWhileHooksHearOfItsWindow) {
    CWnd wnd;
    {
        BindingWatcher watcher(&wnd);
        ASSERT_TRUE(wnd.CreateEx(0, TEXT("LkpPlatformTest"), TEXT("Bound"), WS_OVERLAPPEDWINDOW, 10,
                                 20, 300, 200, nullptr, nullptr));
        EXPECT_TRUE(watcher.m_bBoundAtCreation);
        EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
        const HWND h = wnd.m_hWnd;
        watcher.m_hCreated = h;
        ASSERT_TRUE(wnd.DestroyWindow());
        EXPECT_TRUE(watcher.m_bBoundAtDestruction);
        EXPECT_FALSE(IsWindow(h));
    }
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    const HHOOK hVeto = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            if (nCode == HCBT_CREATEWND && IsTestCreation(l)) return 1;
            return CallNextHookEx(nullptr, nCode, w, l);
        },
        nullptr, GetCurrentThreadId());
    CWnd vetoed;
    EXPECT_FALSE(vetoed.CreateEx(0, TEXT("LkpPlatformTest"), TEXT("Vetoed"), WS_OVERLAPPEDWINDOW,
                                 10, 20, 300, 200, nullptr, nullptr));
    UnhookWindowsHookEx(hVeto);
    EXPECT_EQ(vetoed.m_hWnd, nullptr);
}

}  // namespace
}  // namespace lkpplatform
