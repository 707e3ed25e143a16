// Finding the registered object of a window through the handler's index: the
// first object registered for a window is the one told and saved, also after
// others were removed and among many windows; an object follows its CWnd when
// it is registered again with another, and a CWnd bound or unbound behind the
// handler's back (Attach, Detach, MFC's objects for foreign windows) is still
// matched on the handle it carries at the notification.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

class IndexTest : public DeskTest {};

TEST_F(IndexTest, FirstRegisteredIsToldAlsoAfterOthersAreRemoved) {
    CWnd wnd;
    CountingSettings a(&m_handler), b(&m_handler), c(&m_handler), d(&m_handler);
    a.CreateWndSetting(&wnd, 1, false, false, false);
    b.CreateWndSetting(&wnd, 2, false, false, false);
    c.CreateWndSetting(&wnd, 3, false, false, false);
    b.Destroy();  // the middle one goes first

    Create(wnd, {100, 100, 500, 400});
    wnd.DestroyWindow();  // a is told, saved and unregistered
    EXPECT_EQ(a.m_nCreated, 1);
    EXPECT_EQ(a.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&a));

    d.CreateWndSetting(&wnd, 4, false, false, false);  // after c
    Create(wnd, {100, 100, 500, 400});                 // the same CWnd, a new window
    wnd.DestroyWindow();
    EXPECT_EQ(c.m_nCreated, 1);
    EXPECT_EQ(c.m_nSaved, 1);
    EXPECT_EQ(d.m_nCreated, 0);
    EXPECT_EQ(d.m_nSaved, 0);
    EXPECT_EQ(b.m_nCreated + b.m_nSaved, 1);  // only its own Destroy saved it
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&d));
    EXPECT_NE(StoredWindow(m_handler, 3), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 4), nullptr);
}

TEST_F(IndexTest, ManyWindowsEachFindTheirFirstObject) {
    // Two objects per window, registered interleaved: windows 0..n-1 get
    // their first objects, then their second ones.
    constexpr int kWindows = 300;
    std::vector<std::unique_ptr<CWnd>> windows;
    std::vector<std::unique_ptr<CountingSettings>> settings;
    for (int i = 0; i < 2 * kWindows; ++i) {
        if (i < kWindows) {
            windows.push_back(std::make_unique<CWnd>());
        }
        settings.push_back(std::make_unique<CountingSettings>(&m_handler));
        settings.back()->CreateWndSetting(windows[static_cast<std::size_t>(i % kWindows)].get(), i,
                                          false, false, false);
    }
    for (auto& wnd : windows) {
        Create(*wnd, {100, 100, 500, 400});
    }
    for (int i = kWindows - 1; i >= 0; i -= 3) {  // every third window, from the back
        windows[static_cast<std::size_t>(i)]->DestroyWindow();
    }
    for (int i = 0; i < kWindows; ++i) {
        const CountingSettings& first = *settings[static_cast<std::size_t>(i)];
        const CountingSettings& second = *settings[static_cast<std::size_t>(i + kWindows)];
        const bool bDestroyed = (kWindows - 1 - i) % 3 == 0;
        ASSERT_EQ(first.m_nCreated, 1) << i;
        ASSERT_EQ(second.m_nCreated, 0) << i;
        ASSERT_EQ(first.m_nSaved, bDestroyed ? 1 : 0) << i;
        ASSERT_EQ(second.m_nSaved, 0) << i;
        ASSERT_EQ(m_handler.IsRegisteredWindow(&first), !bDestroyed) << i;
        ASSERT_TRUE(m_handler.IsRegisteredWindow(&second)) << i;
    }
}

TEST_F(IndexTest, ObjectRegisteredAgainWithAnotherWindowFollowsIt) {
    CWnd before, after;
    CountingSettings settings(&m_handler);
    settings.CreateWndSetting(&before, 1, false, false, false);
    settings.CreateWndSetting(&after, 1, false, false, false);  // both entries now mean `after`

    Create(before, {100, 100, 500, 400});
    before.DestroyWindow();
    EXPECT_EQ(settings.m_nCreated + settings.m_nSaved, 0);

    Create(after, {200, 200, 600, 500});
    after.DestroyWindow();
    EXPECT_EQ(settings.m_nCreated, 1);
    EXPECT_EQ(settings.m_nSaved, 1);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));  // its second entry
    EXPECT_EQ(StoredWindow(m_handler, 1)->m_rcWindow, (RECT{200, 200, 600, 500}));
}

TEST_F(IndexTest, ObjectRegisteredTwiceIsFoundByItsLaterEntryOnceTheFirstGoes) {
    // a's two entries have b's between them: when the first goes, Remove,
    // the destructor and the index go on from the second, not from b's.
    CWnd wnd;
    CountingSettings b(&m_handler);
    {
        CountingSettings a(&m_handler);
        a.CreateWndSetting(&wnd, 1, false, false, false);
        b.CreateWndSetting(&wnd, 2, false, false, false);
        a.CreateWndSetting(&wnd, 1, false, false, false);
        Create(wnd, {100, 100, 500, 400});
        wnd.DestroyWindow();  // a's first entry is saved and dropped
        EXPECT_EQ(a.m_nSaved, 1);
        EXPECT_TRUE(m_handler.IsRegisteredWindow(&a));

        Create(wnd, {150, 150, 550, 450});  // b is older than a's second entry
        EXPECT_EQ(b.m_nCreated, 1);
        EXPECT_EQ(a.m_nCreated, 1);
        m_handler.Remove(&a);  // saves through its second entry
        EXPECT_EQ(a.m_nSaved, 2);
        EXPECT_FALSE(m_handler.IsRegisteredWindow(&a));
        a.CreateWndSetting(&wnd, 1, false, false, false);  // again, last
    }                                                      // ~a drops that entry unsaved
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&b));
    wnd.DestroyWindow();
    EXPECT_EQ(b.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&b));
    EXPECT_EQ(StoredWindow(m_handler, 1)->m_rcWindow, (RECT{150, 150, 550, 450}));
}

TEST_F(IndexTest, HandleBoundBehindTheHandlersBackIsMatched) {
    const auto raw = [] {
        return CreateWindowExW(0, u"Frame", u"Raw", WS_OVERLAPPEDWINDOW, 300, 200, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    };
    // Attached after registration, and moved from one window to another.
    const HWND hFirst = raw(), hSecond = raw();
    CWnd attached;
    CountingSettings moved(&m_handler);
    moved.CreateWndSetting(&attached, 1, false, false, false);
    ASSERT_TRUE(attached.Attach(hFirst));
    attached.Detach();
    ASSERT_TRUE(attached.Attach(hSecond));
    DestroyWindow(hFirst);
    EXPECT_EQ(moved.m_nSaved, 0);
    DestroyWindow(hSecond);
    EXPECT_EQ(moved.m_nSaved, 1);
    EXPECT_EQ(StoredWindow(m_handler, 1)->m_rcWindow, (RECT{300, 200, 700, 500}));

    // MFC's own object for a window it did not make.
    const HWND hForeign = raw();
    CountingSettings foreign(&m_handler);
    foreign.CreateWndSetting(CWnd::FromHandle(hForeign), 2, false, false, false);
    DestroyWindow(hForeign);
    EXPECT_EQ(foreign.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&foreign));
}

}  // namespace
}  // namespace coretest
