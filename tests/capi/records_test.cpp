// Records through the C interface: window places, docked panes and table
// layouts of windows that are not tracked, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "capi/layoutkeep.h"
#include "capi_support.h"
#include "tests/support/scratch_dir.h"

namespace {

using lkptest::ScopedLayout;
using lkptest::Sized;

// The tests fill a layout through the C calls and read it back, checking both the values and the
// statuses. Records are found by an integer id, and an id holds either a window place or a docked
// pane. Columns and rows belong to an existing record, so a place is set before them. Structs
// start out from Sized, because a size member that is too small is refused, and this helper adds
// only the rectangle.
lkp_place Place(lkp_rect rc) {
    lkp_place place = Sized<lkp_place>();
    place.rect = rc;
    return place;
}

TEST(CRecords, DockedPanesKeepEveryFieldThroughAFile) {
    lkptest::ScratchDir dir;
    const std::string file = lkptest::Utf8(dir / "settings.xml");
    {
        // This layout ends with the block, before the second one is made, so the values checked
        // below can only have come from the file.
        ScopedLayout layout;
        lkp_docked_pane pane = Sized<lkp_docked_pane>();
        pane.rect = lkp_rect{0, 0, 300, 800};
        pane.docked = 1;
        pane.dock_type = 2;
        pane.position1 = 1;
        pane.position2 = -4;
        pane.size1 = 0.25f;
        pane.size2 = 300;
        pane.name_utf8 = "Properties";
        ASSERT_EQ(lkp_layout_set_docked_pane(layout, 4242, &pane), LKP_OK);
        ASSERT_EQ(lkp_layout_save_utf8(layout, file.c_str(), 0, nullptr), LKP_OK);
    }
    ScopedLayout layout;
    ASSERT_EQ(lkp_layout_read_utf8(layout, file.c_str(), nullptr), LKP_OK);
    lkp_docked_pane back = Sized<lkp_docked_pane>();
    ASSERT_EQ(lkp_layout_get_docked_pane(layout, 4242, &back), LKP_OK);
    EXPECT_EQ(back.rect.bottom, 800);
    EXPECT_EQ(back.docked, 1);
    EXPECT_EQ(back.dock_type, 2);
    EXPECT_EQ(back.position1, 1);
    EXPECT_EQ(back.position2, -4);
    // 0.25 is a power of two and exact in a float, so a mismatch here would come from the file
    // format and not from rounding the test value.
    EXPECT_FLOAT_EQ(back.size1, 0.25f);
    EXPECT_EQ(back.size2, 300);
    EXPECT_STREQ(back.name_utf8, "Properties");
    // A docked pane's record is not a window's, and the other way round.
    lkp_place place = Sized<lkp_place>();
    EXPECT_EQ(lkp_layout_get_place(layout, 4242, &place), LKP_ERR_WRONG_KIND);
    // Setting a place does not turn the pane's record into a window's: the id keeps its kind, and
    // the call fails.
    EXPECT_EQ(lkp_layout_set_place(layout, 4242, &place), LKP_ERR_WRONG_KIND);
    lkp_place window = Place(lkp_rect{1, 2, 3, 4});
    ASSERT_EQ(lkp_layout_set_place(layout, 5, &window), LKP_OK);
    EXPECT_EQ(lkp_layout_get_docked_pane(layout, 5, &back), LKP_ERR_WRONG_KIND);
    EXPECT_EQ(lkp_layout_set_docked_pane(layout, 5, &back), LKP_ERR_WRONG_KIND);
}

TEST(CRecords, TablesOfARecordAreReadAndWrittenByTableId) {
    ScopedLayout layout;
    lkp_place place = Place(lkp_rect{0, 0, 400, 300});
    ASSERT_EQ(lkp_layout_set_place(layout, 9, &place), LKP_OK);
    lkp_column column = Sized<lkp_column>();
    column.width = 120;
    column.position = 2;
    column.visible = 0;
    ASSERT_EQ(lkp_layout_set_column_utf8(layout, 9, "files", 3, &column), LKP_OK);
    lkp_row row = Sized<lkp_row>();
    row.height = 22;
    row.position = 0;
    row.visible = 1;
    // A null table name stands for the table "default", under which the row is read back below.
    ASSERT_EQ(lkp_layout_set_row(layout, 9, nullptr, 1, &row), LKP_OK);

    lkp_column back = Sized<lkp_column>();
    // The column was set through the UTF-8 call and is read through the other one; both reach the
    // same table.
    ASSERT_EQ(lkp_layout_get_column(layout, 9, TEXT("files"), 3, &back), LKP_OK);
    EXPECT_EQ(back.saved, 1);
    EXPECT_EQ(back.width, 120);
    EXPECT_EQ(back.position, 2);
    EXPECT_EQ(back.visible, 0);
    // Another table, another column, another window: the unsaved layout.
    for (const auto& [id, table, n] :
         {std::tuple{9, "default", 3u}, std::tuple{9, "files", 4u}, std::tuple{10, "files", 3u}}) {
        // A column that was never set is no error: the call succeeds, clears saved and fills in
        // width 50, its own number as position (4 for column 4) and visible 1. Window id 10 has no
        // record at all and gets the same answer.
        ASSERT_EQ(lkp_layout_get_column_utf8(layout, id, table, n, &back), LKP_OK);
        EXPECT_EQ(back.saved, 0);
        EXPECT_EQ(back.width, 50);
        EXPECT_EQ(back.position, static_cast<int32_t>(n));
        EXPECT_EQ(back.visible, 1);
    }
    lkp_row rowBack = Sized<lkp_row>();
    ASSERT_EQ(lkp_layout_get_row_utf8(layout, 9, "default", 1, &rowBack), LKP_OK);
    EXPECT_EQ(rowBack.saved, 1);
    EXPECT_EQ(rowBack.height, 22);
    // The place is kept beside the tables.
    ASSERT_EQ(lkp_layout_get_place(layout, 9, &place), LKP_OK);
    EXPECT_EQ(place.rect.right, 400);
}

TEST(CRecords, WhatIsRefused) {
    ScopedLayout layout;
    // Left 10 with right 5 would be a width of -5.
    lkp_place place = Place(lkp_rect{10, 10, 5, 50});
    EXPECT_EQ(lkp_layout_set_place(layout, 1, &place), LKP_ERR_RANGE);
    EXPECT_EQ(lkptest::LastError(), "lkp_layout_set_place: the rectangle is inverted");
    place = Place(lkp_rect{0, 0, 5, 5});
    place.maximized = 2;
    EXPECT_EQ(lkp_layout_set_place(layout, 1, &place), LKP_ERR_RANGE);
    place.maximized = 0;
    EXPECT_EQ(lkp_layout_set_place(layout, LKP_NO_ID, &place), LKP_ERR_RANGE);
    EXPECT_EQ(lkp_layout_set_place(layout, 1, nullptr), LKP_ERR_NULL);
    place.size = 4;
    EXPECT_EQ(lkp_layout_set_place(layout, 1, &place), LKP_ERR_RANGE);
    // Id 1 has no record yet, but the answer is LKP_ERR_RANGE and not LKP_ERR_NOT_FOUND: the
    // struct's size is checked before the record is looked up.
    EXPECT_EQ(lkp_layout_get_place(layout, 1, &place), LKP_ERR_RANGE);
    place.size = sizeof place;
    EXPECT_EQ(lkp_layout_get_place(layout, 1, &place), LKP_ERR_NOT_FOUND);
    EXPECT_EQ(lkptest::LastError(), "lkp_layout_get_place: no record under window id 1");
    // None of the refused calls above left a record behind under id 1.
    EXPECT_EQ(lkp_layout_remove(layout, 1), LKP_ERR_NOT_FOUND);
    // Tables need the record of a window that is not tracked.
    lkp_column column = Sized<lkp_column>();
    EXPECT_EQ(lkp_layout_set_column(layout, 1, nullptr, 0, &column), LKP_ERR_NOT_FOUND);
    ASSERT_EQ(lkp_layout_set_place(layout, 1, &place), LKP_OK);
    column.visible = 5;
    // The record exists by now, so it is the visible value 5 that is refused.
    EXPECT_EQ(lkp_layout_set_column(layout, 1, nullptr, 0, &column), LKP_ERR_RANGE);
    EXPECT_EQ(lkp_layout_remove(layout, 1), LKP_OK);
    EXPECT_EQ(lkp_layout_get_place(layout, 1, &place), LKP_ERR_NOT_FOUND);
}

}  // namespace
