#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hook/hook_client.h"
#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

struct Event {
    std::string who;
    int code;  // HCBT_CREATEWND or HCBT_DESTROYWND
    HWND hwnd;
    bool isWindow;
    RECT rect;
    DWORD thread;
};

// Every client and hook of a test writes into one shared event list.
std::vector<Event> g_events;

class Recorder : public KCHookCbtClient {
  public:
    Recorder(std::string name, bool bCurrentThreadOnly = false)
        : KCHookCbtClient(bCurrentThreadOnly), m_name(std::move(name)) {}

    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override {
        Record(HCBT_CREATEWND, hWnd);
        if (m_bMove) {
            pCreate->lpcs->x = -1000;
            pCreate->lpcs->y = 250;
            pCreate->lpcs->cx = 640;
            pCreate->lpcs->cy = 480;
        }
    }
    void OnDestroyWindow(HWND hWnd) override { Record(HCBT_DESTROYWND, hWnd); }

    bool m_bMove = false;

  private:
    void Record(int code, HWND hWnd) {
        Event e{m_name, code, hWnd, IsWindow(hWnd) != FALSE, {}, GetCurrentThreadId()};
        GetWindowRect(hWnd, &e.rect);
        g_events.push_back(e);
    }
    std::string m_name;
};

class HookClientTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events.clear(); }
    win32sim::ScopedDesktop desktop;

    static HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr) {
        return CreateWindowExW(0, u"Test", u"", style, 10, 20, 300, 200, parent, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(HookClientTest, OneHookIsInstalledWhileAnyClientLives) {
    ASSERT_EQ(win32sim::HookCount(), 0u);
    auto a = std::make_unique<Recorder>("a");
    EXPECT_EQ(win32sim::HookCount(), 1u);
    auto b = std::make_unique<Recorder>("b");
    EXPECT_EQ(win32sim::HookCount(), 1u);
    a.reset();
    EXPECT_EQ(win32sim::HookCount(), 1u);
    b.reset();
    EXPECT_EQ(win32sim::HookCount(), 0u);
}

TEST_F(HookClientTest, ClientsHearInConstructionOrderAndNothingAfterDestruction) {
    auto a = std::make_unique<Recorder>("a");
    Recorder b("b");
    const HWND h = Create();
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].who, "a");
    EXPECT_EQ(g_events[1].who, "b");
    EXPECT_EQ(g_events[0].hwnd, h);
    EXPECT_EQ(g_events[0].code, HCBT_CREATEWND);
    EXPECT_TRUE(g_events[0].isWindow);  // as on Windows, the handle is a window already

    a.reset();
    g_events.clear();
    DestroyWindow(h);
    Create();
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].who, "b");
    EXPECT_EQ(g_events[0].code, HCBT_DESTROYWND);
    EXPECT_EQ(g_events[1].who, "b");
}

TEST_F(HookClientTest, CreationChangesTakeEffectAndDestructionSeesTheWindow) {
    win32sim::UseTwoMonitors();
    Recorder mover("mover");
    mover.m_bMove = true;
    const HWND parent = Create();
    const HWND child = Create(WS_CHILD, parent);  // moved too: relative to the parent
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(parent, &rc));
    EXPECT_EQ(rc, (RECT{-1000, 250, -360, 730}));

    for (const bool bNotifyChildren : {false, true}) {
        win32sim::SetNotifyChildDestruction(bNotifyChildren);
        const HWND parent2 = bNotifyChildren ? Create() : parent;
        const HWND child2 = bNotifyChildren ? Create(WS_CHILD, parent2) : child;
        g_events.clear();
        DestroyWindow(parent2);
        // The child hears only when the platform tells of children.
        ASSERT_EQ(g_events.size(), bNotifyChildren ? 2u : 1u);
        EXPECT_EQ(g_events[0].hwnd, parent2);
        EXPECT_TRUE(g_events[0].isWindow);
        EXPECT_EQ(g_events[0].rect, (RECT{-1000, 250, -360, 730}));
        if (bNotifyChildren) {
            EXPECT_EQ(g_events[1].hwnd, child2);
            EXPECT_TRUE(g_events[1].isWindow);
        }
    }
}

TEST_F(HookClientTest, ThreadFlagLimitsAClientToItsOwnThread) {
    Recorder everywhere("everywhere", false);
    Recorder mine("mine", true);
    DWORD dwWorker = 0;
    std::thread worker([&] {
        dwWorker = GetCurrentThreadId();
        DestroyWindow(Create());
    });
    worker.join();
    ASSERT_EQ(g_events.size(), 2u);  // creation and destruction, one client
    for (const Event& e : g_events) {
        EXPECT_EQ(e.who, "everywhere");
        EXPECT_EQ(e.thread, dwWorker);  // delivered on the creating thread
    }
    g_events.clear();
    Create();
    EXPECT_EQ(g_events.size(), 2u);
}

LRESULT OlderHook(int nCode, WPARAM wParam, LPARAM lParam) {
    g_events.push_back({"older", nCode, reinterpret_cast<HWND>(wParam), false, {}, 0});
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(HookClientTest, NotificationsPassOnToOlderHooks) {
    win32sim::ScopedHook older(WH_CBT, OlderHook);
    Recorder client("client");
    Create();
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].who, "client");
    EXPECT_EQ(g_events[1].who, "older");
}

// Deletes itself from its own first notification.
class OneShot : public KCHookCbtClient {
  public:
    OneShot() : KCHookCbtClient(false) {}
    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW*) override {
        g_events.push_back({"oneshot", HCBT_CREATEWND, hWnd, false, {}, 0});
        delete this;
    }
};

TEST_F(HookClientTest, ClientMayDeleteItselfDuringItsNotification) {
    new OneShot;
    Recorder later("later");
    Create();
    Create();
    ASSERT_EQ(g_events.size(), 3u);
    EXPECT_EQ(g_events[0].who, "oneshot");
    EXPECT_EQ(g_events[1].who, "later");
    EXPECT_EQ(g_events[2].who, "later");
}

// Clients made and destroyed on one thread while another creates windows:
// if removal did not wait for deliveries running on the other thread, the
// address sanitizer would see a delivery reach a freed client. (The count is
// static: a derived class's own members are gone before its base removes it.)
std::atomic<int> g_nHeard{0};

class Counter : public KCHookCbtClient {
  public:
    Counter() : KCHookCbtClient(false) {}
    void OnCreateWindow(HWND, CBT_CREATEWNDW*) override { ++g_nHeard; }
};

TEST_F(HookClientTest, ClientsComeAndGoWhileAnotherThreadCreatesWindows) {
    std::atomic<bool> bStop{false};
    std::atomic<int> nCreated{0};
    std::thread worker([&] {
        while (!bStop) {
            DestroyWindow(Create(WS_POPUP));
            ++nCreated;
        }
    });
    // Clients come and go only once the worker is creating windows; on a busy
    // machine it may not have started before the loop would be over.
    while (nCreated.load() == 0) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 300; ++i) {
        auto p = std::make_unique<Counter>();
        std::this_thread::yield();
    }
    bStop = true;
    worker.join();
    EXPECT_GT(nCreated.load(), 0);
    EXPECT_LE(g_nHeard.load(), nCreated.load());
    EXPECT_EQ(win32sim::HookCount(), 0u);
}

}  // namespace
