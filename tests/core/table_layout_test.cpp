// Table layouts kept in a window's record: defaults for what was never saved,
// the column and row counts, which tables are which, when the operations act,
// and how the layouts reach the handler's map.
#include <gtest/gtest.h>

#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

// Starts each test with object 12 registered and its window open, the state in which the layout
// calls act.
class TableLayoutTest : public DeskTest {
  protected:
    // The desktop of the base class has to exist first. The object is registered before the window
    // is created, so it is already known when the creation is notified.
    void SetUp() override {
        DeskTest::SetUp();
        m_settings.CreateWndSetting(&m_wnd, 12, false, false, false);
        Create(m_wnd, {100, 100, 700, 500});
    }

    // Looks into the record the object itself holds, not into the handler's map. Null means that
    // nothing was saved under this id.
    const Lkp::TableInfo* HeldTable(const std::u16string& strId) const {
        const auto& tables = m_settings.GetSavedWndSetting()->m_mapTables;
        auto it = tables.find(strId);
        return it == tables.end() ? nullptr : &it->second;
    }

    CWnd m_wnd;
    // Declared after m_wnd, so it is destroyed first, while the CWnd it was registered with still
    // exists.
    KCLkpWndSettings m_settings{&m_handler};
};

TEST_F(TableLayoutTest, UnsavedColumnsAndRowsGiveTheDefaultLayout) {
    // The start values differ from the defaults in each field, so the checks show that a failed
    // read still fills in the layout.
    Lkp::ColumnInfo column{1, 1, false};
    EXPECT_FALSE(m_settings.GetColumnInfo(3, column, Lkp::g_strDefault));
    EXPECT_EQ(column.m_nWidth, 50);
    EXPECT_EQ(column.m_nPosition, 3);
    EXPECT_TRUE(column.m_bVisible);

    Lkp::RowInfo row{1, 1, false};
    EXPECT_FALSE(m_settings.GetRowInfo(0, row, Lkp::g_strDefault));
    EXPECT_EQ(row.m_nHeight, 30);
    EXPECT_EQ(row.m_nPosition, 0);
    EXPECT_TRUE(row.m_bVisible);

    // The id's bits read as signed.
    EXPECT_FALSE(m_settings.GetColumnInfo(0xFFFFFFFFU, column, u"t"));
    EXPECT_EQ(column.m_nPosition, -1);
    // Asking for a layout must not add an empty table to the record.
    EXPECT_TRUE(m_settings.GetSavedWndSetting()->m_mapTables.empty());
}

// The count is the highest saved id plus one, not the number of entries: id 5 gives 6, a later id
// 2 leaves it at 6, and id 9 raises it to 10. The map holds just the three saved columns.
TEST_F(TableLayoutTest, SavedColumnIsReadBackAndCountsFollowTheHighestId) {
    m_settings.SaveColumnInfo(5, {120, 2, false}, u"grid");
    const Lkp::TableInfo* pTable = HeldTable(u"grid");
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->m_nColumns, 6U);
    EXPECT_EQ(pTable->m_nRows, 0U);
    EXPECT_EQ(pTable->m_mapColumns.size(), 1U);

    Lkp::ColumnInfo column{};
    EXPECT_TRUE(m_settings.GetColumnInfo(5, column, u"grid"));
    EXPECT_EQ(column.m_nWidth, 120);
    EXPECT_EQ(column.m_nPosition, 2);
    EXPECT_FALSE(column.m_bVisible);
    // Column 4 lies below the count but was never saved, so the values just read for column 5 are
    // overwritten with the defaults.
    EXPECT_FALSE(m_settings.GetColumnInfo(4, column, u"grid"));
    EXPECT_EQ(column.m_nWidth, 50);

    m_settings.SaveColumnInfo(2, {80, 0, true}, u"grid");
    EXPECT_EQ(pTable->m_nColumns, 6U);
    m_settings.SaveColumnInfo(9, {80, 1, true}, u"grid");
    EXPECT_EQ(pTable->m_nColumns, 10U);
    m_settings.SaveColumnInfo(9, {90, 1, true}, u"grid");  // replaced, not added
    EXPECT_TRUE(m_settings.GetColumnInfo(9, column, u"grid"));
    EXPECT_EQ(column.m_nWidth, 90);
    EXPECT_EQ(pTable->m_mapColumns.size(), 3U);

    m_settings.SaveRowInfo(4, {25, 4, true}, u"grid");
    EXPECT_EQ(pTable->m_nRows, 5U);
    EXPECT_EQ(pTable->m_nColumns, 10U);
    Lkp::RowInfo row{};
    EXPECT_TRUE(m_settings.GetRowInfo(4, row, u"grid"));
    EXPECT_EQ(row.m_nHeight, 25);

    // The highest id wraps the count to 0.
    m_settings.SaveRowInfo(0xFFFFFFFFU, {25, 4, true}, u"wide");
    EXPECT_EQ(HeldTable(u"wide")->m_nRows, 0U);
}

TEST_F(TableLayoutTest, TableIdsAreCaseSensitive) {
    m_settings.SaveColumnInfo(0, {70, 0, true}, u"Grid");
    m_settings.SaveColumnInfo(0, {90, 0, true}, u"grid");
    Lkp::ColumnInfo column{};
    ASSERT_TRUE(m_settings.GetColumnInfo(0, column, u"Grid"));
    EXPECT_EQ(column.m_nWidth, 70);
    ASSERT_TRUE(m_settings.GetColumnInfo(0, column, u"grid"));
    EXPECT_EQ(column.m_nWidth, 90);
    EXPECT_EQ(m_settings.GetSavedWndSetting()->m_mapTables.size(), 2U);
}

// A refused read differs from a read of an unsaved column: both give false, but here the caller's
// values stay as they were, so 7 and 8 must survive instead of becoming 50 and the id.
TEST_F(TableLayoutTest, RefusedBeforeRegistrationAndAfterDestruction) {
    KCLkpWndSettings unregistered(&m_handler);
    Lkp::ColumnInfo column{7, 8, false};
    Lkp::RowInfo row{7, 8, false};
    unregistered.SaveColumnInfo(1, {100, 1, true}, Lkp::g_strDefault);
    EXPECT_FALSE(unregistered.GetColumnInfo(1, column, Lkp::g_strDefault));
    EXPECT_FALSE(unregistered.GetRowInfo(1, row, Lkp::g_strDefault));
    EXPECT_EQ(column.m_nWidth, 7);
    EXPECT_EQ(column.m_nPosition, 8);
    EXPECT_EQ(row.m_nHeight, 7);
    EXPECT_TRUE(unregistered.GetSavedWndSetting()->m_mapTables.empty());

    m_settings.SaveColumnInfo(1, {100, 1, true}, Lkp::g_strDefault);
    // Column 1 was saved while the window existed. The saves after this line are dropped, which
    // leaves one column and no rows in the held record.
    m_wnd.DestroyWindow();
    m_settings.SaveColumnInfo(2, {100, 1, true}, Lkp::g_strDefault);
    m_settings.SaveRowInfo(2, {100, 1, true}, Lkp::g_strDefault);
    EXPECT_FALSE(m_settings.GetColumnInfo(1, column, Lkp::g_strDefault));
    EXPECT_EQ(column.m_nWidth, 7);
    EXPECT_EQ(HeldTable(Lkp::g_strDefault)->m_mapColumns.size(), 1U);
    EXPECT_TRUE(HeldTable(Lkp::g_strDefault)->m_mapRows.empty());
}

TEST_F(TableLayoutTest, LayoutsReachTheMapWhenTheWindowIsSaved) {
    for (ULONG i = 0; i < 4; ++i) {
        // Width rises and position falls with the id, so that mixed up columns or fields would
        // show: column 2 gets width 62 and position 1.
        m_settings.SaveColumnInfo(i, {static_cast<LONG>(60 + i), static_cast<LONG>(3 - i), true},
                                  Lkp::g_strDefault);
    }
    m_settings.SaveRowInfo(1, {22, 0, false}, Lkp::g_strDefault);
    EXPECT_EQ(m_handler.GetWndSettings(12), nullptr);  // only the held record so far

    m_wnd.DestroyWindow();
    const PersWndSetting* pStored = StoredWindow(m_handler, 12);
    ASSERT_NE(pStored, nullptr);
    const Lkp::TableInfo& table = pStored->m_mapTables.at(Lkp::g_strDefault);
    EXPECT_EQ(table.m_nColumns, 4U);
    EXPECT_EQ(table.m_mapColumns.at(2).m_nWidth, 62);
    EXPECT_EQ(table.m_mapColumns.at(2).m_nPosition, 1);
    EXPECT_FALSE(table.m_mapRows.at(1).m_bVisible);

    // The next registration for the id brings them back.
    CWnd wnd;
    // This window is never created, so the layout can come only from the registration, which
    // copies what is stored for id 12 into the new object's record.
    KCLkpWndSettings next(&m_handler);
    next.CreateWndSetting(&wnd, 12, false, false, false);
    Lkp::ColumnInfo column{};
    EXPECT_TRUE(next.GetColumnInfo(2, column, Lkp::g_strDefault));
    EXPECT_EQ(column.m_nWidth, 62);
}

TEST_F(TableLayoutTest, LayoutSavedInAnInvalidPlaceWaitsForAValidSave) {
    m_settings.SaveColumnInfo(0, {140, 0, true}, u"grid");
    // A window at x = 5000 is in no valid place, so the save below stores nothing for it. The
    // table must stay in the held record until the window is back and its destruction saves both
    // together.
    m_wnd.MoveWindow(5000, 100, 600, 400);
    m_settings.SaveWindowPosition();
    EXPECT_EQ(m_handler.GetWndSettings(12), nullptr);
    m_wnd.MoveWindow(100, 100, 600, 400);
    m_wnd.DestroyWindow();
    ASSERT_NE(StoredWindow(m_handler, 12), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 12)->m_mapTables.at(u"grid").m_mapColumns.at(0).m_nWidth,
              140);
}

}  // namespace
}  // namespace coretest
