// A notification for a window that no registered object has allocates
// nothing. The whole test binary runs on the counting operator new below; the
// count is read around the handler's notification entry points only, since a
// real creation allocates inside the desktop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"

namespace {
std::atomic<long> g_nAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace coretest {
namespace {

TEST(NotificationAlloc, UnregisteredWindowNotificationsAllocateNothing) {
    win32sim::ScopedDesktop desktop;
    KCLkpLayoutkeepHandler handler;
    std::vector<std::unique_ptr<CWnd>> windows;
    std::vector<std::unique_ptr<KCLkpWndSettings>> settings;
    for (LONG i = 0; i < 100; ++i) {
        windows.push_back(std::make_unique<CWnd>());
        settings.push_back(std::make_unique<KCLkpWndSettings>(&handler));
        settings.back()->CreateWndSetting(windows.back().get(), i, false, false, false);
    }
    // Half of them with live windows, so the walk compares real handles.
    for (std::size_t i = 0; i < windows.size(); i += 2) {
        ASSERT_TRUE(windows[i]->CreateEx(0, u"Frame", u"", WS_OVERLAPPEDWINDOW, 100, 100, 200, 200,
                                         nullptr, nullptr));
    }
    // A window with no CWnd, and one whose CWnd no registered object uses
    // (a tooltip, a menu of the framework).
    const HWND hStranger = CreateWindowExW(0, u"Frame", u"Stranger", WS_OVERLAPPEDWINDOW, 10, 10,
                                           300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hStranger, nullptr);
    CWnd tooltip;
    ASSERT_TRUE(tooltip.CreateEx(0, u"Tip", u"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr));
    for (const HWND hWnd : {hStranger, tooltip.m_hWnd}) {
        CREATESTRUCTW cs{};
        cs.x = 10;
        cs.cx = 300;
        CBT_CREATEWNDW cbt{&cs, nullptr};

        const long nBefore = g_nAllocations.load();
        handler.OnCreateWindow(hWnd, &cbt);
        handler.OnDestroyWindow(hWnd);
        const long nAfter = g_nAllocations.load();

        EXPECT_EQ(nAfter - nBefore, 0);
        EXPECT_EQ(cs.x, 10);
        EXPECT_EQ(cs.cx, 300);
    }
    EXPECT_TRUE(handler.IsRegisteredWindow(settings.front().get()));
    EXPECT_EQ(handler.GetWndSettings(0), nullptr);
}

TEST(NotificationAlloc, CounterSeesAllocations) {
    // The check above is only as good as the counter.
    const long nBefore = g_nAllocations.load();
    auto p = std::make_unique<int>(1);
    EXPECT_GT(g_nAllocations.load(), nBefore);
    EXPECT_EQ(*p, 1);
}

}  // namespace
}  // namespace coretest
