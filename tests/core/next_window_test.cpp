// KCLkpLayoutkeepHandler::TrackNextWindow: a registered object whose CWnd has
// no window is bound to the next window the thread creates, however it is
// created, and placed and saved as a CreateEx window is.
#include <gtest/gtest.h>

#include <thread>

#include "desk_fixture.h"

namespace {

using coretest::CountingSettings;
using coretest::StoredWindow;
using coretest::WindowRecord;
using coretest::WindowRect;

class NextWindowTest : public coretest::DeskTest {
  protected:
    static HWND Plain(const char16_t* pszClass, int x, int y) {
        return CreateWindowExW(0, pszClass, u"Plain", WS_OVERLAPPEDWINDOW, x, y, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    }
};

TEST_F(NextWindowTest, TheNextPlainWindowIsBoundPlacedAndSaved) {
    const PersWndSetting rec = WindowRecord({200, 150, 700, 550});
    m_handler.AddWndSettings(5, &rec);
    CountingSettings settings(&m_handler);
    CWnd wnd;
    settings.CreateWndSetting(&wnd, 5, false, false, false);
    ASSERT_TRUE(m_handler.TrackNextWindow(&settings));
    // One request per thread; none for an object whose CWnd has a window.
    EXPECT_FALSE(m_handler.TrackNextWindow(&settings));

    const HWND hWnd = Plain(u"Frame", 10, 10);
    EXPECT_EQ(wnd.m_hWnd, hWnd);
    EXPECT_EQ(settings.m_nCreated, 1);
    EXPECT_EQ(WindowRect(hWnd), (RECT{200, 150, 700, 550}));
    EXPECT_FALSE(m_handler.TrackNextWindow(&settings));
    // The window after it is nobody's.
    const HWND hOther = Plain(u"Frame", 20, 20);
    EXPECT_EQ(WindowRect(hOther), (RECT{20, 20, 320, 220}));
    EXPECT_EQ(settings.m_nCreated, 1);

    MoveWindow(hWnd, 100, 120, 500, 400, TRUE);
    DestroyWindow(hWnd);
    DestroyWindow(hOther);
    ASSERT_NE(StoredWindow(m_handler, 5), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 5)->m_rcWindow, (RECT{100, 120, 600, 520}));
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&settings));
}

TEST_F(NextWindowTest, TheInputMethodsWindowAndOtherThreadsWindowsArePassedOver) {
    CountingSettings settings(&m_handler);
    CWnd wnd;
    settings.CreateWndSetting(&wnd, 6, false, false, false);
    ASSERT_TRUE(m_handler.TrackNextWindow(&settings));
    const HWND hIme = Plain(u"ime", 0, 0);
    HWND hElsewhere = nullptr;
    std::thread([&hElsewhere] { hElsewhere = Plain(u"Frame", 0, 0); }).join();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(settings.m_nCreated, 0);
    const HWND hWnd = Plain(u"Frame", 0, 0);
    EXPECT_EQ(wnd.m_hWnd, hWnd);
    DestroyWindow(hWnd);
    DestroyWindow(hIme);
    DestroyWindow(hElsewhere);
}

TEST_F(NextWindowTest, TheRequestGoesWithTheObjectsRegistration) {
    CWnd wnd;
    {
        CountingSettings unregistered(&m_handler);
        EXPECT_FALSE(m_handler.TrackNextWindow(&unregistered));
        EXPECT_FALSE(m_handler.TrackNextWindow(nullptr));
        CountingSettings settings(&m_handler);
        settings.CreateWndSetting(&wnd, 7, false, false, false);
        ASSERT_TRUE(m_handler.TrackNextWindow(&settings));
    }  // destroyed, so unregistered, before any window came
    const HWND hWnd = Plain(u"Frame", 30, 40);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(WindowRect(hWnd), (RECT{30, 40, 330, 240}));
    // A new request of another object is taken again.
    CWnd other;  // outlives the object that uses it
    CountingSettings again(&m_handler);
    again.CreateWndSetting(&other, 8, false, false, false);
    EXPECT_TRUE(m_handler.TrackNextWindow(&again));
    DestroyWindow(hWnd);
}

}  // namespace
