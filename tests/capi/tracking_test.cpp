// Windows tracked through the C interface, made with plain CreateWindowExW:
// the next window of the thread and a window that exists already, placed,
// saved at destruction and found again, and what is refused. The same tests
// run on the simulated desktop and on real windows (platform_fixture.h).
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "capi/layoutkeep.h"
#include "capi_support.h"
#include "platform_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using lkptest::ScopedLayout;
using lkptest::Sized;

// Most tests put a place under an id, have a layout track the thread's next window or an existing
// one, move or destroy that window and read the record again. A tracking handle starts without a
// window when it waits for the next one, is bound when that window is created, and is refused once
// the window is destroyed. Places are given as edges but windows are made and moved by position
// and size, so expected edges are sums of the two.
RECT WindowRect(HWND hWnd) {
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// RECT has no operator==, and EqualRect returns a BOOL; this gives EXPECT_PRED2 a plain bool
// predicate.
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Makes failure messages readable, since the test library would print a RECT as raw bytes.
std::string Text(const RECT& rc) {
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")-(" +
           std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
}

class CTracking : public lkpplatform::PlatformTest {
  protected:
    // Takes a width and a height, not the right and bottom edges that SetPlace takes.
    static HWND Frame(int x, int y, int cx, int cy, DWORD style = WS_OVERLAPPEDWINDOW) {
        return lkpplatform::MakeWindow(TEXT("Frame"), style, x, y, cx, cy);
    }
    // A failed assertion leaves only this helper; the calling test is marked as failed but runs
    // on.
    void SetPlace(lkp_layout* layout, int32_t id, lkp_rect rc, int32_t maximized = 0,
                  const char* name = nullptr) {
        lkp_place place = Sized<lkp_place>();
        place.rect = rc;
        place.maximized = maximized;
        place.name_utf8 = name;
        ASSERT_EQ(lkp_layout_set_place(layout, id, &place), LKP_OK) << lkptest::LastError();
    }
    // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
    // returns one. After a failure the caller still gets a struct, so its own checks run too.
    lkp_place GetPlace(lkp_layout* layout, int32_t id) {
        lkp_place place = Sized<lkp_place>();
        EXPECT_EQ(lkp_layout_get_place(layout, id, &place), LKP_OK) << lkptest::LastError();
        return place;
    }

    lkptest::ScratchDir m_dir;
};

TEST_F(CTracking, TheNextWindowOpensAtItsSavedPlaceAndIsSavedWhenDestroyed) {
    ScopedLayout layout;
    SetPlace(layout, 1, lkp_rect{220, 160, 720, 510});
    lkp_window* window = nullptr;
    ASSERT_EQ(lkp_track_next_window(layout, 1, nullptr, &window), LKP_OK);
    // Preset to something other than null, to show that the call writes null while no window is
    // bound.
    lkp_hwnd pending = reinterpret_cast<lkp_hwnd>(1);
    ASSERT_EQ(lkp_window_handle(window, &pending), LKP_OK);
    EXPECT_EQ(pending, nullptr);
    // The handle itself is valid, but there is no window to save yet, which is a different error
    // from that of an ended handle.
    EXPECT_EQ(lkp_window_save(window), LKP_ERR_NOT_WINDOW);

    // Asks for 200 by 100 at (10, 10); the saved place overrides both position and size.
    const HWND hWnd = Frame(10, 10, 200, 100);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_PRED2(SameRect, WindowRect(hWnd), (RECT{220, 160, 720, 510})) << Text(WindowRect(hWnd));
    lkp_hwnd bound = nullptr;
    ASSERT_EQ(lkp_window_handle(window, &bound), LKP_OK);
    EXPECT_EQ(bound, hWnd);

    MoveWindow(hWnd, 300, 200, 450, 320, TRUE);
    ASSERT_TRUE(DestroyWindow(hWnd));
    const lkp_place saved = GetPlace(layout, 1);
    EXPECT_EQ(saved.rect.left, 300);
    // Top 200 plus height 320.
    EXPECT_EQ(saved.rect.bottom, 520);
    // The window's title is saved as the name of the record.
    EXPECT_STREQ(saved.name_utf8, "Frame");
    // Its tracking ended with the window, and the handle with it.
    EXPECT_EQ(lkp_window_save(window), LKP_ERR_HANDLE);
    EXPECT_EQ(lkp_window_stop(window, 0), LKP_ERR_HANDLE);
    EXPECT_NE(lkptest::LastError().find("not a tracked window"), std::string::npos);
}

TEST_F(CTracking, AMaximisedRecordMaximisesTheWindowWhenItsMessagesRun) {
    ScopedLayout layout;
    SetPlace(layout, 2, lkp_rect{100, 100, 500, 400}, 1);
    ASSERT_EQ(lkp_track_next_window(layout, 2, nullptr, nullptr), LKP_OK);
    const HWND hWnd = Frame(10, 10, 200, 100);
    // Maximising is left to the window's messages, so without this call the window need not be
    // zoomed yet.
    lkpplatform::Pump();
    EXPECT_TRUE(IsZoomed(hWnd));
    DestroyWindow(hWnd);
    // The window was still maximised when it was destroyed, and the record says so again.
    EXPECT_EQ(GetPlace(layout, 2).maximized, 1);
}

TEST_F(CTracking, AnExistingWindowIsPlacedAtOnceAndSavedWhenDestroyed) {
    ScopedLayout layout;
    SetPlace(layout, 3, lkp_rect{400, 300, 900, 650}, 0, "Saved title");
    const HWND hWnd = Frame(0, 0, 200, 200, WS_OVERLAPPEDWINDOW);  // not shown yet
    lkp_track_options options = Sized<lkp_track_options>();
    // With this flag the name in the record becomes the window's title, replacing "Frame".
    options.flags = LKP_TRACK_TITLE;
    options.default_id = LKP_NO_ID;
    lkp_window* window = nullptr;
    ASSERT_EQ(lkp_track_window(layout, hWnd, 3, &options, &window), LKP_OK) << lkptest::LastError();
    EXPECT_PRED2(SameRect, WindowRect(hWnd), (RECT{400, 300, 900, 650})) << Text(WindowRect(hWnd));
    WCHAR title[32] = {};
    GetWindowTextW(hWnd, title, 32);
    EXPECT_EQ(std::u16string(LkpAsUtf16(title)), u"Saved title");

    MoveWindow(hWnd, 50, 60, 300, 200, TRUE);
    // Saves at once and keeps tracking: the next move is picked up when the window is destroyed.
    ASSERT_EQ(lkp_window_save(window), LKP_OK);
    EXPECT_EQ(GetPlace(layout, 3).rect.left, 50);
    MoveWindow(hWnd, 70, 80, 300, 200, TRUE);
    DestroyWindow(hWnd);
    EXPECT_EQ(GetPlace(layout, 3).rect.top, 80);
    EXPECT_EQ(lkp_window_save(window), LKP_ERR_HANDLE);
}

TEST_F(CTracking, PositionOnlyKeepsTheSizeTheWindowIsMadeWith) {
    ScopedLayout layout;
    SetPlace(layout, 4, lkp_rect{300, 200, 900, 700});
    lkp_track_options options = Sized<lkp_track_options>();
    options.flags = LKP_TRACK_POSITION_ONLY;
    options.default_id = LKP_NO_ID;
    ASSERT_EQ(lkp_track_next_window(layout, 4, &options, nullptr), LKP_OK);
    const HWND hWnd = Frame(10, 10, 320, 240);
    // The corner (300, 200) comes from the record and the size from the creation: 300 + 320 = 620
    // and 200 + 240 = 440. The saved size of 600 by 500 is not used.
    EXPECT_PRED2(SameRect, WindowRect(hWnd), (RECT{300, 200, 620, 440})) << Text(WindowRect(hWnd));
    DestroyWindow(hWnd);
}

TEST_F(CTracking, APlaceOffEveryMonitorOpensAtTheFallbackWithItsSize) {
    ScopedLayout layout;
    SetPlace(layout, 5, lkp_rect{-5000, 300, -4400, 700});
    ASSERT_EQ(lkp_track_next_window(layout, 5, nullptr, nullptr), LKP_OK);
    const HWND hWnd = Frame(10, 10, 200, 100);
    // The saved rectangle is 600 wide (-5000 to -4400) and 400 high (300 to 700). The size is kept
    // and moved to (100, 100), which gives 700 and 500 as the far edges.
    EXPECT_PRED2(SameRect, WindowRect(hWnd), (RECT{100, 100, 700, 500})) << Text(WindowRect(hWnd));
    // Placed off the screen by the user, the window is not saved there.
    MoveWindow(hWnd, -5000, 300, 600, 400, TRUE);
    DestroyWindow(hWnd);
    EXPECT_EQ(GetPlace(layout, 5).rect.left, -5000);
    EXPECT_EQ(GetPlace(layout, 5).rect.top, 300);
}

TEST_F(CTracking, AWindowWithoutARecordOpensWhereItAskedAndIsSaved) {
    ScopedLayout layout;
    ASSERT_EQ(lkp_track_next_window(layout, 6, nullptr, nullptr), LKP_OK);
    const HWND hWnd = Frame(120, 130, 400, 300);
    EXPECT_PRED2(SameRect, WindowRect(hWnd), (RECT{120, 130, 520, 430}));
    const std::string file = lkptest::Utf8(m_dir / "settings.xml");
    // Saving the layout saves the windows still open.
    ASSERT_EQ(lkp_layout_save_utf8(layout, file.c_str(), 0, nullptr), LKP_OK);
    DestroyWindow(hWnd);
    // A second layout reads the file, which was written before the window was destroyed. So the
    // record it finds was saved while the window was open, not at its destruction.
    ScopedLayout again;
    ASSERT_EQ(lkp_layout_read_utf8(again, file.c_str(), nullptr), LKP_OK);
    EXPECT_EQ(GetPlace(again, 6).rect.right, 520);
}

TEST_F(CTracking, ColumnsOfATrackedWindowAreSavedWithIt) {
    ScopedLayout layout;
    lkp_window* window = nullptr;
    ASSERT_EQ(lkp_track_next_window(layout, 7, nullptr, &window), LKP_OK);
    const HWND hWnd = Frame(100, 100, 400, 300);
    lkp_column column = Sized<lkp_column>();
    column.width = 220;
    column.position = 1;
    column.visible = 1;
    // No place was ever set under id 7. The tracked window is enough for the table call, which
    // would otherwise fail with LKP_ERR_NOT_FOUND.
    ASSERT_EQ(lkp_layout_set_column_utf8(layout, 7, "files", 0, &column), LKP_OK);
    lkp_column back = Sized<lkp_column>();
    ASSERT_EQ(lkp_layout_get_column_utf8(layout, 7, "files", 0, &back), LKP_OK);
    EXPECT_EQ(back.width, 220);
    EXPECT_EQ(back.saved, 1);
    DestroyWindow(hWnd);
    // From the record now that the window is gone.
    back = Sized<lkp_column>();
    ASSERT_EQ(lkp_layout_get_column_utf8(layout, 7, "files", 0, &back), LKP_OK);
    EXPECT_EQ(back.width, 220);
    EXPECT_EQ(back.position, 1);
}

TEST_F(CTracking, StoppingSavesUnlessDiscardedAndClosingSavesNothing) {
    ScopedLayout layout;
    const HWND kept = Frame(100, 100, 300, 200);
    const HWND dropped = Frame(200, 200, 300, 200);
    lkp_window* keptWindow = nullptr;
    lkp_window* droppedWindow = nullptr;
    // Neither id 8 nor id 9 has a record at this point, so what is found later shows which stop
    // saved.
    ASSERT_EQ(lkp_track_window(layout, kept, 8, nullptr, &keptWindow), LKP_OK);
    ASSERT_EQ(lkp_track_window(layout, dropped, 9, nullptr, &droppedWindow), LKP_OK);
    MoveWindow(kept, 150, 150, 300, 200, TRUE);
    MoveWindow(dropped, 250, 250, 300, 200, TRUE);
    ASSERT_EQ(lkp_window_stop(keptWindow, 0), LKP_OK);
    ASSERT_EQ(lkp_window_stop(droppedWindow, LKP_STOP_DISCARD), LKP_OK);
    EXPECT_EQ(GetPlace(layout, 8).rect.left, 150);
    lkp_place none = Sized<lkp_place>();
    // Discarding leaves no record, since there was none before the tracking began.
    EXPECT_EQ(lkp_layout_get_place(layout, 9, &none), LKP_ERR_NOT_FOUND);
    // Not tracked any more: the destruction saves nothing, and the window may
    // be tracked again.
    MoveWindow(kept, 10, 10, 300, 200, TRUE);
    ASSERT_EQ(lkp_track_window(layout, dropped, 9, nullptr, nullptr), LKP_OK);
    // Release gives up the scoped object's hold, so the layout is closed here by hand and not a
    // second time at the end of the test. It is closed while a window is still tracked, and the
    // windows are destroyed only afterwards, when there is no layout left to save to.
    ASSERT_EQ(lkp_layout_close(layout.Release()), LKP_OK);
    DestroyWindow(kept);
    DestroyWindow(dropped);
}

TEST_F(CTracking, BadWindowsAndIdsAreRefusedWithTheirText) {
    ScopedLayout layout;
    const HWND hWnd = Frame(100, 100, 300, 200);
    // Destroyed right away; only the old handle value is used below.
    const HWND gone = Frame(0, 0, 100, 100);
    DestroyWindow(gone);
    ASSERT_EQ(lkp_track_window(layout, hWnd, 10, nullptr, nullptr), LKP_OK);
    // The same window, the same id.
    EXPECT_EQ(lkp_track_window(layout, hWnd, 11, nullptr, nullptr), LKP_ERR_TRACKED);
    EXPECT_NE(lkptest::LastError().find("is tracked already, as id 10"), std::string::npos);
    EXPECT_EQ(lkp_track_next_window(layout, 10, nullptr, nullptr), LKP_ERR_TRACKED);
    EXPECT_NE(lkptest::LastError().find("window id 10 is tracked already"), std::string::npos);
    // Another layout of this thread may not track it either.
    ScopedLayout other;
    EXPECT_EQ(lkp_track_window(other, hWnd, 14, nullptr, nullptr), LKP_ERR_TRACKED);
    // A window that is no window: destroyed, or never one.
    EXPECT_EQ(lkp_track_window(layout, gone, 15, nullptr, nullptr), LKP_ERR_NOT_WINDOW);
    EXPECT_NE(lkptest::LastError().find("is not a window"), std::string::npos);
    EXPECT_EQ(lkp_track_window(layout, nullptr, 15, nullptr, nullptr), LKP_ERR_NULL);
    // This window is tracked already, but the id is checked first, so the answer is LKP_ERR_RANGE
    // and not LKP_ERR_TRACKED.
    EXPECT_EQ(lkp_track_window(layout, hWnd, LKP_NO_ID, nullptr, nullptr), LKP_ERR_RANGE);
    lkp_track_options options = Sized<lkp_track_options>();
    options.flags = 0x100;
    EXPECT_EQ(lkp_track_next_window(layout, 16, &options, nullptr), LKP_ERR_RANGE);
    // Updating a default needs an id to update, so this flag is refused together with LKP_NO_ID.
    options.flags = LKP_TRACK_UPDATE_DEFAULT;
    options.default_id = LKP_NO_ID;
    EXPECT_EQ(lkp_track_next_window(layout, 16, &options, nullptr), LKP_ERR_RANGE);
    options.size = 2;
    EXPECT_EQ(lkp_track_next_window(layout, 16, &options, nullptr), LKP_ERR_RANGE);
    EXPECT_EQ(lkp_window_stop(nullptr, 0), LKP_ERR_NULL);
    // One request for the thread's next window at a time, whichever layout asks.
    ASSERT_EQ(lkp_track_next_window(layout, 12, nullptr, nullptr), LKP_OK);
    EXPECT_EQ(lkp_track_next_window(layout, 13, nullptr, nullptr), LKP_ERR_TRACKED);
    EXPECT_NE(lkptest::LastError().find("waiting (window id 12)"), std::string::npos);
    EXPECT_EQ(lkp_track_next_window(other, 14, nullptr, nullptr), LKP_ERR_TRACKED);
    DestroyWindow(hWnd);
}

TEST_F(CTracking, AWindowOfAnotherThreadAndCallsFromOneAreRefused) {
    ScopedLayout layout;
    lkp_window* window = nullptr;
    ASSERT_EQ(lkp_track_next_window(layout, 20, nullptr, &window), LKP_OK);
    // Two promises order the threads: made hands over the other thread's window, and tried keeps
    // that window alive until the main thread has tried to track it. Without the second, the
    // window could be destroyed first and the call would fail for another reason.
    std::promise<HWND> made;
    std::promise<void> tried;
    lkp_status stop = LKP_OK;
    std::thread other([&] {
        stop = lkp_window_stop(window, 0);
        // This thread's window is not the one the main thread waits for.
        const HWND hOther =
            lkpplatform::MakeWindow(TEXT("Other"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
        made.set_value(hOther);
        tried.get_future().wait();
        DestroyWindow(hOther);
    });
    const HWND hOther = made.get_future().get();
    EXPECT_EQ(lkp_track_window(layout, hOther, 21, nullptr, nullptr), LKP_ERR_THREAD);
    tried.set_value();
    other.join();
    // Read only after the join, so the other thread has finished writing it.
    EXPECT_EQ(stop, LKP_ERR_THREAD);
    const HWND hWnd = Frame(0, 0, 100, 100);
    lkp_hwnd bound = nullptr;
    EXPECT_EQ(lkp_window_handle(window, &bound), LKP_OK);
    // The request is still intact: neither the refused stop nor the other thread's window used it
    // up, and it binds to the next window made on this thread.
    EXPECT_EQ(bound, hWnd);
    DestroyWindow(hWnd);
}

}  // namespace
