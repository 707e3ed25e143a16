/*
 * Checks the saved-settings records as plain values: their defaults, what counts as default in
 * each class, cloning, assignment and the order of table names. KCLkpBaseSavedSettings is the
 * common base; the window and docked records add fields and their own idea of IsDefault. Clone
 * returns a base pointer that the caller owns, so the tests hold it in a unique_ptr and use
 * dynamic_cast to see which class was really made. The tests build their own records and share no
 * state.
 */
#include "model/saved_settings.h"

#include "platform/rect_equality.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Makes a table of one column and one row. The column count is one past the id, so id 0 gives 1;
// for id 4294967295 a 32-bit ULONG wraps to 0, and no test reads the count in that case.
Lkp::TableInfo OneColumnTable(ULONG nId, LONG nWidth) {
    Lkp::TableInfo ti;
    ti.m_nColumns = nId + 1;
    ti.m_mapColumns[nId] = Lkp::ColumnInfo{nWidth, 2, true};
    ti.m_nRows = 1;
    ti.m_mapRows[0] = Lkp::RowInfo{25, 0, false};
    return ti;
}

TEST(SavedSettings, DefaultsOfEachClass) {
    KCLkpBaseSavedSettings base;
    EXPECT_EQ(base.GetType(), Lkp::eBase);
    EXPECT_TRUE(base.IsDefault());

    PersWndSetting wnd;
    EXPECT_EQ(wnd.GetType(), Lkp::eWindow);
    EXPECT_FALSE(wnd.m_bMaximized);
    EXPECT_TRUE(wnd.IsDefault());

    KCLkpDockedSavedSettings dock;
    EXPECT_EQ(dock.GetType(), Lkp::eDocked);
    // Pins the number itself, so renumbering the enum fails here even though the comparison with
    // Lkp::eDocked would still pass.
    EXPECT_EQ(static_cast<int>(dock.m_eType), 2);
    EXPECT_TRUE(dock.m_bDocked);
    EXPECT_EQ(dock.m_nDockType, 0);
    EXPECT_EQ(dock.m_nPos1, 0);
    EXPECT_EQ(dock.m_nPos2, 0);
    EXPECT_EQ(dock.m_fSize1, 0.0f);
    EXPECT_EQ(dock.m_nSize2, 0);
    EXPECT_TRUE(dock.m_rcWindow == (RECT{0, 0, 0, 0}));
    EXPECT_TRUE(dock.IsDefault());
    EXPECT_EQ(Lkp::g_strDefault, u"default");
}

TEST(SavedSettings, BaseIsDefaultLooksAtRectangleAndTablesOnly) {
    KCLkpBaseSavedSettings rec;
    rec.m_strWindowName = u"Named";
    // This changes the type number only. The object stays a base record, so the base class's
    // IsDefault still decides.
    rec.m_eType = Lkp::eDocked;
    EXPECT_TRUE(rec.IsDefault());

    rec.m_rcWindow.bottom = 1;
    EXPECT_FALSE(rec.IsDefault());
    // Back to zero, so that the table entry alone must turn the next check false.
    rec.m_rcWindow.bottom = 0;

    rec.m_mapTables[u"t"];  // one table entry with empty maps still counts
    EXPECT_FALSE(rec.IsDefault());
}

TEST(SavedSettings, WindowIsDefaultAlsoNeedsNotMaximized) {
    PersWndSetting wnd;
    wnd.m_strWindowName = u"Title";
    EXPECT_TRUE(wnd.IsDefault());
    wnd.m_bMaximized = true;
    EXPECT_FALSE(wnd.IsDefault());
    // Undone first, so the left edge is the only thing left that differs. A negative edge counts
    // as much as a positive one.
    wnd.m_bMaximized = false;
    wnd.m_rcWindow.left = -5;
    EXPECT_FALSE(wnd.IsDefault());
}

TEST(SavedSettings, DockedIsDefaultOnlyByDockType) {
    KCLkpDockedSavedSettings dock;
    // A rectangle or a table would make a base record non-default; the docked class ignores both,
    // and the position too.
    dock.m_rcWindow = {1, 2, 3, 4};
    dock.m_mapTables[Lkp::g_strDefault] = OneColumnTable(0, 10);
    dock.m_nPos1 = 7;
    EXPECT_TRUE(dock.IsDefault());

    KCLkpDockedSavedSettings typed;
    typed.m_nDockType = 3;
    EXPECT_FALSE(typed.IsDefault());
}

TEST(SavedSettings, CloneKeepsClassFieldsAndIsIndependent) {
    KCLkpDockedSavedSettings dock;
    dock.m_rcWindow = {10, 20, 30, 40};
    dock.m_strWindowName = u"Pane";
    // The values from here on differ from the defaults, so a field left out of the copy would show
    // up below.
    dock.m_bDocked = false;
    dock.m_nDockType = 4;
    dock.m_nPos1 = -1;
    dock.m_nPos2 = 9;
    dock.m_fSize1 = 0.1f;  // not exactly representable: must stay the same float
    dock.m_nSize2 = 123;
    dock.m_mapTables[u"grid"] = OneColumnTable(4294967295u, 77);

    std::unique_ptr<KCLkpBaseSavedSettings> pClone(dock.Clone());
    auto* pDock = dynamic_cast<KCLkpDockedSavedSettings*>(pClone.get());
    ASSERT_NE(pDock, nullptr);
    EXPECT_EQ(pDock->GetType(), Lkp::eDocked);
    EXPECT_TRUE(pDock->m_rcWindow == dock.m_rcWindow);
    EXPECT_EQ(pDock->m_strWindowName, u"Pane");
    EXPECT_FALSE(pDock->m_bDocked);
    EXPECT_EQ(pDock->m_nDockType, 4);
    EXPECT_EQ(pDock->m_nPos1, -1);
    EXPECT_EQ(pDock->m_nPos2, 9);
    EXPECT_EQ(pDock->m_fSize1, 0.1f);
    EXPECT_EQ(pDock->m_nSize2, 123);

    auto& col = pDock->m_mapTables.at(u"grid").m_mapColumns.at(4294967295u);
    EXPECT_EQ(col.m_nWidth, 77);
    // Changes the clone both inside an existing table and by adding a table. The original must
    // still read 77 and hold one table, which proves that the nested maps were copied too.
    col.m_nWidth = 5;
    pDock->m_mapTables[u"other"];
    EXPECT_EQ(dock.m_mapTables.at(u"grid").m_mapColumns.at(4294967295u).m_nWidth, 77);
    EXPECT_EQ(dock.m_mapTables.size(), 1u);
}

TEST(SavedSettings, CloneOfWindowAndOfSlicedBase) {
    PersWndSetting wnd;
    wnd.m_bMaximized = true;
    wnd.m_rcWindow = {1, 1, 2, 2};
    std::unique_ptr<KCLkpBaseSavedSettings> pClone(wnd.Clone());
    auto* pWnd = dynamic_cast<PersWndSetting*>(pClone.get());
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(pWnd->m_bMaximized);
    EXPECT_TRUE(pWnd->m_rcWindow == wnd.m_rcWindow);

    // A base record copied from a window keeps the window's type number.
    KCLkpBaseSavedSettings sliced(wnd);
    // Clone follows the real class of the object, not its type number: the result is a plain base
    // record that still reports eWindow.
    std::unique_ptr<KCLkpBaseSavedSettings> pBase(sliced.Clone());
    EXPECT_EQ(dynamic_cast<PersWndSetting*>(pBase.get()), nullptr);
    EXPECT_EQ(pBase->GetType(), Lkp::eWindow);
}

TEST(SavedSettings, AssignmentCopiesAndSelfAssignmentKeepsEverything) {
    PersWndSetting src;
    src.m_strWindowName = u"Src";
    src.m_mapTables[u"a"] = OneColumnTable(1, 11);
    src.m_bMaximized = true;

    PersWndSetting dst;
    // Assignment must replace the map, not merge into it: with "stale" kept, the size would be 2.
    dst.m_mapTables[u"stale"] = OneColumnTable(0, 1);
    dst = src;
    EXPECT_EQ(dst.m_mapTables.size(), 1u);
    EXPECT_EQ(dst.m_mapTables.at(u"a").m_mapColumns.at(1).m_nWidth, 11);
    EXPECT_EQ(dst.m_strWindowName, u"Src");
    EXPECT_TRUE(dst.m_bMaximized);

    // Source and target are one object here, so an assignment that emptied its map before copying
    // would lose everything.
    PersWndSetting& self = dst;
    dst = self;
    EXPECT_EQ(dst.m_mapTables.size(), 1u);
    EXPECT_EQ(dst.m_mapTables.at(u"a").m_mapColumns.at(1).m_nWidth, 11);
    EXPECT_EQ(dst.m_strWindowName, u"Src");
}

TEST(SavedSettings, TableIdsOrderByUtf16CodeUnit) {
    KCLkpBaseSavedSettings rec;
    // U+FF21 (a BMP letter) sorts before a surrogate pair (0xD83D...) only by
    // code point, so UTF-16 unit order puts the surrogate pair first.
    for (const char16_t* psz : {u"b", u"ab", u"a", u"B", u"\xFF21", u"\U0001F600", u"Ab"}) {
        rec.m_mapTables[psz];
    }
    std::vector<std::u16string> vecOrder;
    for (const auto& entry : rec.m_mapTables) {
        vecOrder.push_back(entry.first);
    }
    // Traced by units: A is 0x41, B 0x42 and a 0x61, so capitals come first; "a" precedes "ab" as
    // its prefix; the emoji starts with 0xD83D, which is below 0xFF21.
    const std::vector<std::u16string> vecExpected = {u"Ab", u"B",          u"a",     u"ab",
                                                     u"b",  u"\U0001F600", u"\xFF21"};
    EXPECT_EQ(vecOrder, vecExpected);
}

}  // namespace
