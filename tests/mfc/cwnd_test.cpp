#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/hook/hook_client.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

// What a hook client (such as the library's handler) sees of the CWnd
// expected for a window when it hears of it.
class BindingProbe : public KCHookCbtClient {
  public:
    BindingProbe() : KCHookCbtClient(false) {}
    CWnd* m_pExpected = nullptr;
    std::vector<bool> m_created;    // bound to the new handle at HCBT_CREATEWND
    std::vector<bool> m_destroyed;  // still bound at HCBT_DESTROYWND
    std::vector<CWnd*> m_fromHandle;

    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW*) override {
        m_created.push_back(m_pExpected && m_pExpected->m_hWnd == hWnd &&
                            CWnd::FromHandlePermanent(hWnd) == m_pExpected);
        m_fromHandle.push_back(CWnd::FromHandle(hWnd));
    }
    void OnDestroyWindow(HWND hWnd) override {
        m_destroyed.push_back(m_pExpected && m_pExpected->m_hWnd == hWnd &&
                              CWnd::FromHandle(hWnd) == m_pExpected && IsWindow(hWnd));
    }
};

// An older raw hook, as installed before MFC's creation hook.
CWnd* g_pExpected = nullptr;
bool g_bBoundInRawHook = false;
LRESULT RawHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) {
        g_bBoundInRawHook =
            g_pExpected != nullptr && g_pExpected->m_hWnd == reinterpret_cast<HWND>(wParam);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT Veto(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) return 1;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class CWndTest : public ::testing::Test {
  protected:
    win32sim::ScopedDesktop desktop;

    static BOOL Create(CWnd& wnd, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr,
                       LPCTSTR title = u"Frame") {
        return wnd.CreateEx(0, u"Test", title, style, 100, 100, 640, 480, parent, nullptr);
    }
    static HWND CreateRaw() {
        return CreateWindowExW(0, u"Raw", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(CWndTest, CreateExBindsBeforeOlderHooksHearOfTheWindow) {
    win32sim::ScopedHook raw(WH_CBT, RawHook);
    BindingProbe probe;
    CWnd wnd;
    probe.m_pExpected = &wnd;
    g_pExpected = &wnd;
    g_bBoundInRawHook = false;

    ASSERT_TRUE(Create(wnd));
    ASSERT_NE(wnd.m_hWnd, nullptr);
    EXPECT_EQ(probe.m_created, std::vector<bool>{true});
    EXPECT_EQ(probe.m_fromHandle, std::vector<CWnd*>{&wnd});
    EXPECT_TRUE(g_bBoundInRawHook);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    EXPECT_EQ(win32sim::HookCount(), 2u);  // MFC's creation hook is gone again
    g_pExpected = nullptr;
}

TEST_F(CWndTest, HandleStaysBoundUntilDestructionNotificationsRan) {
    BindingProbe probe;
    CWnd wnd;
    probe.m_pExpected = &wnd;
    ASSERT_TRUE(Create(wnd));
    const HWND h = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(probe.m_destroyed, std::vector<bool>{true});
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
    EXPECT_FALSE(wnd.DestroyWindow());
}

TEST_F(CWndTest, FromHandleGivesTemporariesForForeignWindows) {
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    const HWND h = CreateRaw();
    CWnd* pTemp = CWnd::FromHandle(h);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, h);
    EXPECT_EQ(CWnd::FromHandle(h), pTemp);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    // Freed with its window (the address sanitizer's leak check guards it).
    ASSERT_TRUE(DestroyWindow(h));
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

TEST_F(CWndTest, HookClientGetsATemporaryForAWindowBeingCreatedByOthers) {
    BindingProbe probe;
    const HWND h = CreateRaw();
    ASSERT_EQ(probe.m_fromHandle.size(), 1u);
    ASSERT_NE(probe.m_fromHandle[0], nullptr);
    EXPECT_EQ(probe.m_fromHandle[0]->m_hWnd, h);
    EXPECT_EQ(CWnd::FromHandle(h), probe.m_fromHandle[0]);
}

TEST_F(CWndTest, DestructorDestroysOnlyWindowsItCreated) {
    HWND hOwn = nullptr;
    {
        CWnd wnd;
        ASSERT_TRUE(Create(wnd));
        hOwn = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hOwn));

    const HWND hRaw = CreateRaw();
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.Attach(hRaw));
        EXPECT_EQ(CWnd::FromHandlePermanent(hRaw), &wnd);
        CWnd other;
        EXPECT_FALSE(other.Attach(hRaw));  // bound already
    }
    EXPECT_TRUE(IsWindow(hRaw));
    CWnd* pTemp = CWnd::FromHandle(hRaw);  // not the destroyed object
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, hRaw);

    CWnd wnd;
    ASSERT_TRUE(Create(wnd));
    const HWND hDetached = wnd.Detach();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_TRUE(IsWindow(hDetached));
}

TEST_F(CWndTest, CreateExFailsWhenVetoedOrAlreadyCreated) {
    CWnd wnd;
    {
        win32sim::ScopedHook veto(WH_CBT, Veto);
        EXPECT_FALSE(Create(wnd));
    }
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_TRUE(win32sim::Windows().empty());
    ASSERT_TRUE(Create(wnd));
    const HWND h = wnd.m_hWnd;
    EXPECT_FALSE(Create(wnd));
    EXPECT_EQ(wnd.m_hWnd, h);
    EXPECT_EQ(win32sim::Windows().size(), 1u);
}

TEST_F(CWndTest, ChildWrappersUseParentClientCoordinates) {
    CWnd parent, child;
    ASSERT_TRUE(Create(parent));
    ASSERT_TRUE(Create(child, WS_CHILD | WS_VISIBLE, parent.m_hWnd, u"Pane"));
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);

    RECT rc{};
    child.GetWindowRect(&rc);
    child.GetParent()->ScreenToClient(&rc);
    EXPECT_EQ(rc, (RECT{100, 100, 740, 580}));  // as created, relative to the parent

    child.MoveWindow(5, 6, 70, 80);
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(rc, (RECT{5, 6, 75, 86}));
    child.GetClientRect(&rc);
    EXPECT_EQ(rc, (RECT{0, 0, 70, 80}));
    // The rectangle form; one spanning the whole 32-bit range must not overflow.
    const RECT rcTo = {-30, 40, 90, 100};
    child.MoveWindow(&rcTo);
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(rc, rcTo);
    const RECT rcAll = {-2147483647 - 1, 0, 2147483647, 10};
    child.MoveWindow(&rcAll);
    child.GetClientRect(&rc);
    EXPECT_EQ(rc, (RECT{0, 0, 2147483647, 10}));

    CString title;
    child.GetWindowText(title);
    EXPECT_EQ(title.Str(), u"Pane");
    child.SetWindowText(u"Renamed");
    child.GetWindowText(title);
    EXPECT_EQ(title.Str(), u"Renamed");
    EXPECT_EQ(child.GetWindowTextLength(), 7);

    // Destroying the parent unbinds the child too.
    parent.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr);
}

// Records its messages and deletes itself with its window.
class SelfDeleting : public CWnd {
  public:
    explicit SelfDeleting(std::vector<UINT>* pSeen, bool* pDeleted)
        : m_pSeen(pSeen), m_pDeleted(pDeleted) {}
    ~SelfDeleting() override { *m_pDeleted = true; }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        m_pSeen->push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

  private:
    std::vector<UINT>* m_pSeen;
    bool* m_pDeleted;
};

TEST_F(CWndTest, SubclassedWindowRoutesMessagesToTheObject) {
    std::vector<UINT> seen;
    bool bDeleted = false;
    auto* pWnd = new SelfDeleting(&seen, &bDeleted);
    ASSERT_TRUE(Create(*pWnd));
    const HWND h = pWnd->m_hWnd;
    pWnd->PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    win32sim::PumpMessages();
    EXPECT_TRUE(IsZoomed(h));  // passed on to the default procedure
    EXPECT_FALSE(bDeleted);
    pWnd->DestroyWindow();
    EXPECT_TRUE(bDeleted);
    // An overlapped window is asked for its track sizes before WM_CREATE.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_GETMINMAXINFO, WM_CREATE, WM_SYSCOMMAND, WM_DESTROY,
                                       WM_NCDESTROY}));
}

// Creates a second window from inside the first one's creation notification.
class NestedCreator : public KCHookCbtClient {
  public:
    NestedCreator() : KCHookCbtClient(true) {}
    CWnd m_inner;
    bool m_bDone = false;
    void OnCreateWindow(HWND, CBT_CREATEWNDW*) override {
        if (m_bDone) return;
        m_bDone = true;
        m_inner.CreateEx(0, u"Test", u"Inner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
};

TEST_F(CWndTest, CreationNestedInANotificationBindsBothObjects) {
    auto pNested = std::make_unique<NestedCreator>();
    CWnd outer;
    ASSERT_TRUE(Create(outer));
    ASSERT_NE(pNested->m_inner.m_hWnd, nullptr);
    EXPECT_NE(pNested->m_inner.m_hWnd, outer.m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(outer.m_hWnd), &outer);
    EXPECT_EQ(CWnd::FromHandlePermanent(pNested->m_inner.m_hWnd), &pNested->m_inner);
}

// Many windows bound and unbound, so the handle map grows and is rebuilt
// around its removed entries: every window still finds its own object, and a
// handle whose window went finds none.
TEST_F(CWndTest, HandleMapKeepsEveryBindingThroughGrowthAndRemoval) {
    std::vector<std::unique_ptr<CWnd>> wnds;
    std::vector<HWND> gone;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 100; ++i) {
            wnds.push_back(std::make_unique<CWnd>());
            ASSERT_TRUE(Create(*wnds.back()));
        }
        // Every other window goes; half of the rest are detached and bound
        // again, to a new object.
        std::vector<std::unique_ptr<CWnd>> kept;
        for (std::size_t i = 0; i < wnds.size(); ++i) {
            if (i % 2 == 0) {
                gone.push_back(wnds[i]->m_hWnd);
                wnds[i].reset();
            } else if (i % 4 == 1) {
                const HWND h = wnds[i]->Detach();
                EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
                wnds[i] = std::make_unique<CWnd>();
                ASSERT_TRUE(wnds[i]->Attach(h));
                kept.push_back(std::move(wnds[i]));
            } else {
                kept.push_back(std::move(wnds[i]));
            }
        }
        wnds = std::move(kept);
        for (const auto& pWnd : wnds) {
            ASSERT_EQ(CWnd::FromHandlePermanent(pWnd->m_hWnd), pWnd.get());
            ASSERT_EQ(CWnd::FromHandle(pWnd->m_hWnd), pWnd.get());
        }
        for (HWND h : gone) {
            ASSERT_EQ(CWnd::FromHandlePermanent(h), nullptr);
        }
    }
}

// Counts the messages it is sent.
class Counting : public CWnd {
  public:
    std::atomic<int> m_nUser{0};

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER) ++m_nUser;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Lookups in the handle map take no lock. While another thread binds,
// unbinds, creates and destroys windows (the map grows and is rebuilt under
// the lookups), this thread still finds each window's object exactly: its
// own for a window that stays bound (also for routing its messages), none
// for a window never bound, and for a window the other thread attaches and
// detaches, that object or none, never another.
TEST_F(CWndTest, LookupsStayExactWhileAnotherThreadChangesTheHandleMap) {
    Counting stable;
    ASSERT_TRUE(Create(stable));
    const HWND hRaw = CreateRaw();
    const HWND hFlip = CreateRaw();
    CWnd flip;  // used by the worker only
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        for (int round = 0; round < 150; ++round) {
            std::vector<std::unique_ptr<CWnd>> batch;
            for (int i = 0; i < 40; ++i) {
                batch.push_back(std::make_unique<CWnd>());
                Create(*batch.back());
                flip.Attach(hFlip);
                flip.Detach();
            }
        }
        bDone = true;
    });
    int nLookups = 0, nWrong = 0;
    while (!bDone) {
        ++nLookups;
        if (CWnd::FromHandlePermanent(stable.m_hWnd) != &stable) ++nWrong;
        if (CWnd::FromHandlePermanent(hRaw) != nullptr) ++nWrong;
        CWnd* pFlip = CWnd::FromHandlePermanent(hFlip);
        if (pFlip != nullptr && pFlip != &flip) ++nWrong;
        stable.SendMessage(WM_USER);
    }
    worker.join();
    EXPECT_GT(nLookups, 0);
    EXPECT_EQ(nWrong, 0);
    EXPECT_EQ(stable.m_nUser, nLookups);
    EXPECT_EQ(CWnd::FromHandle(hRaw)->m_hWnd, hRaw);  // the map still works after
}

}  // namespace
