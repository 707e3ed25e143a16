// The C++ wrapper's tracked windows (layoutkeep.hpp): a Window stops tracking
// when it goes, unless released, and ends by itself with its window.
#include <gtest/gtest.h>

#include "capi/layoutkeep.hpp"
#include "platform_fixture.h"

namespace {

class WrapperWindows : public lkpplatform::PlatformTest {};

RECT WindowRect(HWND hWnd) {
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    return rc;
}

TEST_F(WrapperWindows, AWindowIsPlacedSavedAndStopsWithItsObject) {
    layoutkeep::Layout layout;
    layout.SetPlace(1, layoutkeep::Place{lkp_rect{300, 200, 700, 500}, false, ""});
    HWND hWnd = nullptr;
    {
        layoutkeep::Window window = layout.TrackNext(1);
        EXPECT_EQ(window.Handle(), nullptr);
        hWnd = lkpplatform::MakeWindow(TEXT("Frame"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
        EXPECT_EQ(window.Handle(), hWnd);
        EXPECT_EQ(WindowRect(hWnd).left, 300);
        MoveWindow(hWnd, 320, 210, 400, 300, TRUE);
    }  // saved and no longer tracked
    EXPECT_EQ(layout.GetPlace(1)->rect.left, 320);
    MoveWindow(hWnd, 10, 10, 400, 300, TRUE);
    DestroyWindow(hWnd);
    EXPECT_EQ(layout.GetPlace(1)->rect.left, 320);
    // The id is free again: a new window may be tracked under it.
    layoutkeep::Window again = layout.TrackNext(1, {LKP_TRACK_POSITION_ONLY, LKP_NO_ID});
    EXPECT_NE(again.get(), nullptr);
}

TEST_F(WrapperWindows, ReleasedWindowsAreSavedWhenDestroyed) {
    layoutkeep::Layout layout;
    lkp_window* handle = layout.TrackNext(3).release();
    const HWND hWnd = lkpplatform::MakeWindow(TEXT("Frame"), WS_OVERLAPPEDWINDOW, 40, 50, 300, 200);
    MoveWindow(hWnd, 60, 70, 300, 200, TRUE);
    DestroyWindow(hWnd);
    EXPECT_EQ(layout.GetPlace(3)->rect.top, 70);
    layoutkeep::Window gone(handle);  // its window went: stopping it is a no-op
    EXPECT_THROW(gone.Save(), layoutkeep::Error);
    EXPECT_THROW(layout.TrackNext(LKP_NO_ID), layoutkeep::Error);
}

}  // namespace
