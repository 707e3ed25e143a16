// The process-wide manager: one object, built once even under concurrent first
// use, and left alone by window settings that outlive it at exit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/manager_lifetime.h"
#include "core/wnd_settings.h"
#include "platform/hook/hook_registry.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"

namespace coretest {
namespace {

// Exit codes of the child process below.
constexpr int kExitClean = 0;
constexpr int kExitSawDestroyedManager = 3;
constexpr int kExitSavedAtUnload = 4;
constexpr int kExitTableOpActed = 5;

// Armed only in the child: the parent process never registers it.
bool g_bProbeArmed = false;

// A window-settings object with static storage, as applications keep their
// main frame's: built before main, so it is destroyed after the manager.
class ExitProbe : public KCLkpWndSettings {
  public:
    ~ExitProbe() override {
        if (!g_bProbeArmed) {
            return;
        }
        if (m_nSaved != 0) {
            _exit(kExitSavedAtUnload);
        }
        if (GetPersHandler() != nullptr) {
            _exit(kExitSawDestroyedManager);
        }
        Lkp::ColumnInfo info{1, 2, false};
        SaveColumnInfo(0, info, u"t");
        if (GetColumnInfo(0, info, u"t")) {
            _exit(kExitTableOpActed);
        }
        // ~KCLkpWndSettings calls Destroy(), which must not touch the manager.
    }
    void SaveWindowPosition() override {
        ++m_nSaved;
        KCLkpWndSettings::SaveWindowPosition();
    }
    int m_nSaved = 0;
};

CWnd g_exitWnd;
ExitProbe g_exitProbe;

TEST(Manager, ConcurrentFirstUseBuildsOneManager) {
    // The manager is a hook client: building it adds one client to the hook.
    const bool bFirstUse = Lkp::detail::GetManagerState() == Lkp::detail::ManagerState::eNotCreated;
    const std::size_t nClientsBefore = KCHookRegistry::Instance().ClientCount();
    constexpr int kThreads = 8;
    std::vector<KCLkpLayoutkeepManager*> seen(kThreads, nullptr);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&seen, &start, i] {
            start.arrive_and_wait();
            seen[static_cast<std::size_t>(i)] = KCLkpLayoutkeepManager::Instance();
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    ASSERT_NE(seen[0], nullptr);
    for (KCLkpLayoutkeepManager* p : seen) {
        EXPECT_EQ(p, seen[0]);
    }
    EXPECT_EQ(KCLkpLayoutkeepManager::Instance(), seen[0]);
    EXPECT_EQ(KCHookRegistry::Instance().ClientCount(), nClientsBefore + (bFirstUse ? 1 : 0));
}

TEST(Manager, SettingsWithoutHandlerUseTheManager) {
    win32sim::ScopedDesktop desktop;
    KCLkpLayoutkeepManager* pManager = KCLkpLayoutkeepManager::Instance();
    PersWndSetting rec;
    rec.m_rcWindow = {200, 150, 1000, 750};
    pManager->AddWndSettings(77, &rec);
    {
        CWnd wnd;
        KCLkpWndSettings settings;
        settings.CreateWndSetting(&wnd, 77, false, false, false);
        EXPECT_TRUE(pManager->IsRegisteredWindow(&settings));
        ASSERT_TRUE(wnd.CreateEx(0, u"Frame", u"Main", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                 nullptr));
        RECT rc{};
        GetWindowRect(wnd.m_hWnd, &rc);
        EXPECT_EQ(rc, (RECT{200, 150, 1000, 750}));
        wnd.MoveWindow(300, 300, 400, 300);
    }
    EXPECT_EQ(pManager->GetWndSettings(77)->m_rcWindow, (RECT{300, 300, 700, 600}));
    pManager->RemoveWndSettings(77);
}

// The child registers a static window-settings object and its window with the
// manager and exits: the manager is destroyed first and saves nothing, and the
// object that outlives it neither reaches it nor builds a new one.
TEST(Manager, StaticSettingsOutlivingTheManagerExitCleanly) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        g_bProbeArmed = true;
        g_exitProbe.CreateWndSetting(&g_exitWnd, 5, false, false, false);
        if (g_exitWnd.CreateEx(0, u"Frame", u"Main", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                               nullptr, nullptr) == FALSE) {
            _exit(2);
        }
        g_exitProbe.SaveColumnInfo(0, {80, 0, true}, u"t");
        std::exit(kExitClean);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kExitClean);
}

}  // namespace
}  // namespace coretest
