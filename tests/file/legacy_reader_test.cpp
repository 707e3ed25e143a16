/*
 * Checks how legacy position files, which are plain items separated by whitespace, are turned into
 * window records in a map. Small builders put together the text, and a table of cases runs it
 * through the reader and compares the ids, rectangles and table counts that arrive. Further tests
 * pin where and why a reading stops, and that the file check and the map's own read report the
 * same stop. Rectangles are judged against the simulated monitors, so a test that expects records
 * sets up a desktop before it reads.
 */
#include "file/legacy_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <string>
#include <vector>

#include "file/settings_check.h"
#include "platform/win32/desktop.h"
#include "tests/support/scratch_dir.h"

namespace {

// Text of one legacy record with `nTables` tables of `nColumns` columns each.
std::string Record(LONG lId, RECT rc, int bMax = 0, int nTables = 0, int nColumns = 0) {
    // The order of the items is the format itself: id, four edges, maximized flag, table count.
    // Record(1, kOnScreen) gives "1 10 20 810 620 0", then "0" on a line of its own.
    std::string s = std::to_string(lId) + " " + std::to_string(rc.left) + " " +
                    std::to_string(rc.top) + " " + std::to_string(rc.right) + " " +
                    std::to_string(rc.bottom) + " " + std::to_string(bMax) + "\n" +
                    std::to_string(nTables) + "\n";
    for (int t = 0; t < nTables; ++t) {
        // Tables are named t0, t1 and so on, because a repeated name would replace the earlier
        // table and lower the count a case expects.
        s += "t" + std::to_string(t) + " " + std::to_string(nColumns) + "\n";
        for (int c = 0; c < nColumns; ++c) {
            // A column is id, width, position and visible flag; column 2 is written as "2 50 2 1".
            s += std::to_string(c) + " 50 " + std::to_string(c) + " 1\n";
        }
        // The row count closes a table and is required even when there are no rows.
        s += "0\n";
    }
    return s;
}

// `nCount` is what the file announces and is independent of the records passed in, so a case can
// announce more or fewer than it holds.
std::string File(int nCount, const std::string& records) {
    return "Karvex_WndPos_1.0\n1920 1080\n" + std::to_string(nCount) + "\n" + records;
}

// Lies wholly inside the 1920 x 1080 monitor, so the reader leaves it unchanged.
const RECT kOnScreen = {10, 20, 810, 620};
const RECT kOffScreen = {3000, 3000, 3800, 3600};  // 800 x 600, on no monitor

struct Expected {
    LONG lId;
    RECT rc;
    bool bMaximized;
    std::size_t nTables;
};

struct LegacyCase {
    const char* name;
    std::string text;
    std::vector<Expected> expected;
    bool bComplete;
    // Differs from the number of expected records when an id repeats: two records are handed over,
    // but the map ends with one.
    std::size_t nRead = SIZE_MAX;  // records handed to the map; SIZE_MAX: expected.size()
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }

class LegacyFiles : public ::testing::TestWithParam<LegacyCase> {
  protected:
    win32sim::ScopedDesktop m_desktop;  // one 1920 x 1080 monitor at (0, 0)
};

TEST_P(LegacyFiles, ReadsTheRecordsBeforeAnyDamage) {
    const LegacyCase& c = GetParam();
    KCLkpSettingMap map;
    const Lkp::LegacyReadResult result = Lkp::ReadLegacySettings(c.text, &map);

    std::vector<LONG> vecIds;
    map.GetSettingsVec(&vecIds);
    // Equal sizes here and a lookup of each expected id below together show that the map holds no
    // other record.
    ASSERT_EQ(vecIds.size(), c.expected.size());
    EXPECT_EQ(result.records, c.nRead == SIZE_MAX ? c.expected.size() : c.nRead);
    EXPECT_EQ(result.complete, c.bComplete);
    for (const Expected& e : c.expected) {
        SCOPED_TRACE(e.lId);
        // Legacy records have no kind item, so whatever is read has to arrive as a top-level
        // window.
        const auto* p = dynamic_cast<const PersWndSetting*>(map.GetWndSettings(e.lId));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), Lkp::eWindow);
        EXPECT_TRUE(p->m_rcWindow == e.rc) << p->m_rcWindow.left << "," << p->m_rcWindow.top << ","
                                           << p->m_rcWindow.right << "," << p->m_rcWindow.bottom;
        EXPECT_EQ(p->m_bMaximized, e.bMaximized);
        EXPECT_EQ(p->m_mapTables.size(), e.nTables);
        // The format has no item for a window name.
        EXPECT_TRUE(p->m_strWindowName.empty());
    }
}

// A damaged record is dropped whole and ends the reading, while the records before it stay. In
// OffScreenInvertedEnds the third record is sound, yet it is not read because the second one
// stopped the reader. Counts are treated differently by place: a negative record or table count
// means none and the reading is complete, but a negative column count ends it. Ten tables and a
// hundred columns are still accepted; one more of either ends the reading.
std::vector<LegacyCase> Cases() {
    // An off-screen rectangle that isn't maximized moves to (100, 100) and keeps its size: {3000,
    // 3000, 3800, 3600} is 800 x 600 and becomes {100, 100, 900, 700}. A right and bottom of 0
    // stay 0. An inverted or empty rectangle has no size to keep and ends the reading. A maximized
    // one stays where it is, even on no monitor.
    const std::string one = Record(1, kOnScreen);
    // 2147483648 is one more than a 32-bit LONG holds, so it is refused and not wrapped. The
    // smallest id is written as -2147483647 - 1, since -2147483648 is a minus applied to a literal
    // that doesn't fit an int.
    return {
        {"Header", File(1, one), {{1, kOnScreen, false, 0}}, true},
        {"HeaderCase", "karvex_WndPos_1.0 1920 1080 1 " + one, {}, false},
        {"HeaderPrefix", "Karvex_WndPos_1.01 1920 1080 1 " + one, {}, false},
        {"CountZero", File(0, one), {}, true},
        {"CountNegative", File(-2, one), {}, true},
        {"TrailingIgnored", File(1, one + "garbage 12 x"), {{1, kOnScreen, false, 0}}, true},
        {"WhitespaceOnly",
         "\tKarvex_WndPos_1.0\r\n1920\v1080\f1   1 10 20 810 620 0 0",
         {{1, kOnScreen, false, 0}},
         true},
        {"OffScreenMoved",
         File(1, Record(2, kOffScreen)),
         {{2, {100, 100, 900, 700}, false, 0}},
         true},
        {"OffScreenZeroCorner",
         File(1, Record(3, {-500, -400, 0, 0})),
         {{3, {100, 100, 0, 0}, false, 0}},
         true},
        {"OffScreenInvertedEnds",
         File(3, one + Record(2, {5000, 10, 4000, 500}) + Record(3, kOnScreen)),
         {{1, kOnScreen, false, 0}},
         false},
        {"OffScreenEmptyEnds",
         File(2, one + Record(2, {5000, 10, 5000, 500})),
         {{1, kOnScreen, false, 0}},
         false},
        {"MaximizedKept", File(1, Record(4, kOffScreen, 1)), {{4, kOffScreen, true, 0}}, true},
        {"TenTables", File(1, Record(5, kOnScreen, 0, 10, 1)), {{5, kOnScreen, false, 10}}, true},
        {"ElevenTablesEnd",
         File(2, one + Record(5, kOnScreen, 0, 11, 1)),
         {{1, kOnScreen, false, 0}},
         false},
        {"HundredColumns",
         File(1, Record(6, kOnScreen, 0, 1, 100)),
         {{6, kOnScreen, false, 1}},
         true},
        {"HundredOneColumnsEnd",
         File(2, one + Record(6, kOnScreen, 0, 1, 101)),
         {{1, kOnScreen, false, 0}},
         false},
        {"HundredOneRowsEnd",
         File(2, one + "7 10 20 810 620 0 1 t 0 101"),
         {{1, kOnScreen, false, 0}},
         false},
        {"NegativeColumnCountEnds",
         File(2, one + "7 10 20 810 620 0 1 t -1"),
         {{1, kOnScreen, false, 0}},
         false},
        {"RepeatedIdLastWins",
         File(2, Record(8, kOffScreen, 1) + Record(8, kOnScreen)),
         {{8, kOnScreen, false, 0}},
         true,
         2},
        {"CutAtTableId", File(2, one + "9 10 20 810 620 0 1"), {{1, kOnScreen, false, 0}}, false},
        {"CutMidRectangle", File(2, one + "9 10 20"), {{1, kOnScreen, false, 0}}, false},
        {"CutBeforeCount", "Karvex_WndPos_1.0 1920 1080", {}, false},
        {"MalformedNumberEnds",
         File(2, one + "9 10 20x 810 620 0 0"),
         {{1, kOnScreen, false, 0}},
         false},
        {"OutOfRangeNumberEnds",
         File(2, one + "9 10 2147483648 810 620 0 0"),
         {{1, kOnScreen, false, 0}},
         false},
        {"FlagOtherThanBitEnds",
         File(2, one + "9 10 20 810 620 2 0"),
         {{1, kOnScreen, false, 0}},
         false},
        {"NegativeTableCountMeansNone",
         File(1, "9 10 20 810 620 0 -4"),
         {{9, kOnScreen, false, 0}},
         true},
        {"ExtremeIds",
         File(2, Record(-2147483647 - 1, kOnScreen) + Record(2147483647, kOnScreen)),
         {{-2147483647 - 1, kOnScreen, false, 0}, {2147483647, kOnScreen, false, 0}},
         true},
    };
}

// The case name becomes part of the test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Legacy, LegacyFiles, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Where and why the reading ends: the offset names the item at fault (the
// record's first item for a rejected rectangle), so a tool can point at it.
TEST(LegacyStop, SaysWhereAndWhyTheReadingEnded) {
    win32sim::ScopedDesktop desktop;
    const std::string one = Record(1, kOnScreen);
    // The head announces three records and holds one, so in each case the stop falls in the second
    // record and the counts stay at 3 and 1.
    const std::string head = File(3, one);  // items before the record at fault
    struct Case {
        const char* name;
        std::string tail;  // appended to head
        Lkp::ELegacyStop stop;
        // In "2 10 2x0 810 620 0 0" the item "2x0" starts at 5, so the expected offset is
        // head.size() + 5. For the row count "0101" the offset is that of the first zero, although
        // the limit is judged on the value 101.
        std::string at;  // the stop is at the first occurrence of this in tail; empty: the end
    } const cases[] = {
        {"CutInRecord", "2 10 20 ", Lkp::ELegacyStop::eEndOfFile, ""},
        {"CutAfterSpaces", "2 10 20 810 620 0 1 t 1 \n\t ", Lkp::ELegacyStop::eEndOfFile, ""},
        {"Malformed", "2 10 2x0 810 620 0 0", Lkp::ELegacyStop::eBadItem, "2x0"},
        {"OutOfRange", "2 10 20 810 99999999999 0 0", Lkp::ELegacyStop::eBadItem, "99999999999"},
        {"Flag", "2 10 20 810 620 7 0", Lkp::ELegacyStop::eBadItem, "7 0"},
        {"Tables", "2 10 20 810 620 0 11 t", Lkp::ELegacyStop::eLimit, "11"},
        {"Columns", "2 10 20 810 620 0 1 t 101", Lkp::ELegacyStop::eLimit, "101"},
        {"Rows", "2 10 20 810 620 0 1 t 0 0101", Lkp::ELegacyStop::eLimit, "0101"},
        {"Rectangle", "2 5000 10 4000 500 0 0", Lkp::ELegacyStop::eOffScreen, "2 5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = head + c.tail;
        KCLkpSettingMap map;
        const Lkp::LegacyReadResult result = Lkp::ReadLegacySettings(text, &map);
        EXPECT_TRUE(result.header);
        EXPECT_EQ(result.announced, 3);
        EXPECT_EQ(result.records, 1u);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.stop, c.stop);
        // For a file that ends early the offset is the size of the text, past trailing spaces, and
        // not the end of the last item.
        EXPECT_EQ(result.stopOffset, c.at.empty() ? text.size() : head.size() + c.tail.find(c.at));
    }

    // Complete: the offset is after the last record, before anything ignored.
    const std::string done = File(1, one) + "  trailing";
    // Without a map the reader reports a missing header even though the text starts with a sound
    // one.
    const Lkp::LegacyReadResult complete = Lkp::ReadLegacySettings(done, nullptr);
    EXPECT_EQ(complete.stop, Lkp::ELegacyStop::eNoHeader);
    KCLkpSettingMap map;
    const Lkp::LegacyReadResult whole = Lkp::ReadLegacySettings(done, &map);
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.stop, Lkp::ELegacyStop::eNone);
    // The newline after the record and the two spaces are skipped too, so the offset is that of
    // the "t" itself.
    EXPECT_EQ(whole.stopOffset, done.find("trailing"));
    // The last character of this header is the letter O, not a zero.
    EXPECT_EQ(Lkp::ReadLegacySettings("Karvex_WndPos_1.O 1 2 0", &map).stop,
              Lkp::ELegacyStop::eNoHeader);
}

TEST(LegacyStop, LeadingZerosAreNotDigitsOfTheValue) {
    win32sim::ScopedDesktop desktop;
    KCLkpSettingMap map;
    // The id has 19 digits and the left edge 15, more than the ten a 32-bit number can need. A
    // limit on the length of an item would refuse them; the values are just 7 and -10.
    const auto result = Lkp::ReadLegacySettings(
        File(1, "0000000000000000007 -000000000000010 20 810 620 1 0"), &map);
    EXPECT_TRUE(result.complete);
    ASSERT_NE(map.GetWndSettings(7), nullptr);
    EXPECT_EQ(map.GetWndSettings(7)->m_rcWindow.left, -10);
}

TEST(LegacyStop, CheckOfAFileTellsACutOffFileFromAWholeOne) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const std::string whole = File(2, Record(1, kOnScreen) + Record(2, kOnScreen, 0, 1, 3));
    const auto complete = Lkp::CheckLegacySettingsFile(dir.Write("whole.txt", whole));
    EXPECT_TRUE(complete.header);
    EXPECT_TRUE(complete.complete);
    EXPECT_EQ(complete.records, 2u);

    // Cut inside the second record's table: the map reading gives one window,
    // as a sound file of one window would; only the check tells them apart.
    const std::string cut = whole.substr(0, whole.size() - 12);
    const auto path = dir.Write("cut.txt", cut);
    KCLkpSettingMap map;
    map.ReadSettingsFile(path);
    EXPECT_EQ(map.Size(), 1u);
    const auto check = Lkp::CheckLegacySettingsFile(path);
    EXPECT_TRUE(check.header);
    EXPECT_FALSE(check.complete);
    EXPECT_EQ(check.announced, 2);
    EXPECT_EQ(check.records, 1u);
    EXPECT_EQ(check.stop, Lkp::ELegacyStop::eEndOfFile);
    // The last number ends exactly where the text does, so the fault is the item that should
    // follow and the offset equals the size.
    EXPECT_EQ(check.stopOffset, cut.size());
    EXPECT_STREQ(Lkp::LegacyStopText(check.stop), "the file ends early");

    // A path that can't be read as a file, be it missing or a folder, gives the same result as a
    // file without the header.
    for (const auto& other : {dir / "missing.txt", dir.path()}) {
        const auto none = Lkp::CheckLegacySettingsFile(other);
        EXPECT_FALSE(none.header);
        EXPECT_EQ(none.stop, Lkp::ELegacyStop::eNoHeader);
    }
}

// The map's result-returning read and the settings check say the same through
// the one result type: where the file ends, in which record, and what stays.
TEST(LegacyStop, ResultOfTheMapsReadNamesTheStopAndTheRecord) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const std::string whole = File(2, Record(1, kOnScreen) + Record(2, kOnScreen, 0, 1, 3));
    KCLkpSettingMap map;
    EXPECT_TRUE(map.ReadSettingsFileResult(dir.Write("whole.txt", whole)).ok());

    const std::string cut = whole.substr(0, whole.size() - 12);
    const auto path = dir.Write("cut.txt", cut);
    const Gen::FileResult result = map.ReadSettingsFileResult(path);
    EXPECT_EQ(map.Size(), 1u);
    // The cut is reported once; the reading stops there, so no later issues follow from it.
    ASSERT_EQ(result.issues.size(), 1u);
    const Gen::FileIssue& first = *result.First();
    EXPECT_EQ(first.what, Gen::FileProblem::eMalformed);
    // Records are counted from 0 here: 1 is the second record, the one that was cut.
    EXPECT_EQ(first.record, 1u);
    EXPECT_EQ(first.offset, cut.size());
    int line = 0, column = 0;
    // The expected place is worked out from the bytes, so it follows the builders when their
    // layout changes. Here the cut is at the end of the tenth line.
    Gen::LineColumnAt(cut, cut.size(), &line, &column);
    EXPECT_EQ(first.line, line);
    EXPECT_EQ(result.Message("cut.txt"),
              "cut.txt: line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ", record 1: the file ends early (1 of the 2 records it announces read)");

    const Lkp::SettingsFileCheck check = Lkp::CheckSettingsFile(path);
    EXPECT_EQ(check.format, Lkp::ESettingsFormat::eLegacy);
    EXPECT_EQ(check.records, 1u);
    EXPECT_EQ(check.announced, 2);
    EXPECT_EQ(check.resolution.m_lX, 1920);
    // The file check and the map's read must give the user the same sentence, hence the comparison
    // of whole messages.
    EXPECT_EQ(check.result.Message("cut.txt"), result.Message("cut.txt"));

    // Eleven tables exceed the limit of ten. That counts as a damaged record, whereas a file that
    // ends early is malformed.
    const Gen::FileResult limit =
        Lkp::LegacyFileResult(Lkp::ReadLegacySettings(File(1, "7 1 1 9 9 0\n11\n"), &map));
    ASSERT_FALSE(limit.ok());
    EXPECT_EQ(limit.First()->what, Gen::FileProblem::eDamagedRecord);
    EXPECT_EQ(limit.First()->record, 0u);
    EXPECT_FALSE(limit.First()->line);  // no bytes given: the offset only

    // Text without the header is no legacy file at all, which is a different problem from a
    // damaged one.
    const Gen::FileResult other = Lkp::LegacyFileResult(Lkp::ReadLegacySettings("hello", &map));
    EXPECT_EQ(other.First()->what, Gen::FileProblem::eWrongKind);
}

class LegacyTables : public ::testing::Test {
  protected:
    win32sim::ScopedDesktop m_desktop;
};

TEST_F(LegacyTables, ColumnsRowsAndRepeats) {
    // Column 2 twice (the later wins, the count stays as written), column id
    // -1 is 4294967295, and table "a" twice (the later table replaces it).
    const std::string text = File(1,
                                  "11 10 20 810 620 0 3\n"
                                  "a 1 0 10 0 1 0\n"
                                  "grid 3 2 80 1 0 2 90 0 1 -1 70 2 1\n"
                                  "     2 0 30 0 1 5 25 1 0\n"
                                  "a 0 1 4 33 0 1\n");
    KCLkpSettingMap map;
    EXPECT_TRUE(Lkp::ReadLegacySettings(text, &map).complete);
    const KCLkpBaseSavedSettings* p = map.GetWndSettings(11);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_mapTables.size(), 2u);

    const Lkp::TableInfo& grid = p->m_mapTables.at(u"grid");
    // The count is the 3 written in the file, while the map below has two entries because column 2
    // appears twice.
    EXPECT_EQ(grid.m_nColumns, 3u);
    EXPECT_EQ(grid.m_nRows, 2u);
    ASSERT_EQ(grid.m_mapColumns.size(), 2u);
    const Lkp::ColumnInfo& c2 = grid.m_mapColumns.at(2);
    EXPECT_EQ(c2.m_nWidth, 90);
    EXPECT_EQ(c2.m_nPosition, 0);
    EXPECT_TRUE(c2.m_bVisible);
    const Lkp::ColumnInfo& cMax = grid.m_mapColumns.at(4294967295u);
    // Written as "-1 70 2 1": the negative id wraps to the largest unsigned value, and width and
    // position follow it.
    EXPECT_EQ(cMax.m_nWidth, 70);
    EXPECT_EQ(cMax.m_nPosition, 2);
    const Lkp::RowInfo& r5 = grid.m_mapRows.at(5);
    EXPECT_EQ(r5.m_nHeight, 25);
    EXPECT_EQ(r5.m_nPosition, 1);
    EXPECT_FALSE(r5.m_bVisible);

    const Lkp::TableInfo& a = p->m_mapTables.at(u"a");
    // Both counts come from the second "a"; had the two tables been merged, column 0 of the first
    // would still be here.
    EXPECT_EQ(a.m_nColumns, 0u);
    EXPECT_EQ(a.m_nRows, 1u);
    EXPECT_TRUE(a.m_mapColumns.empty());
    EXPECT_EQ(a.m_mapRows.at(4).m_nHeight, 33);
}

TEST_F(LegacyTables, ReplacesRecordsAlreadyInTheMap) {
    KCLkpSettingMap map;
    KCLkpDockedSavedSettings dock;
    dock.m_nDockType = 3;
    map.AddWndSettings(1, &dock);
    map.AddWndSettings(2, &dock);
    // Id 1 changes from a docked record to a window, and id 2, which the file doesn't name, keeps
    // its record.
    Lkp::ReadLegacySettings(File(1, Record(1, kOnScreen)), &map);
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(map.GetWndSettings(1)->GetType(), Lkp::eWindow);
    EXPECT_EQ(map.GetWndSettings(2)->GetType(), Lkp::eDocked);
}

TEST_F(LegacyTables, OffScreenFollowsTheMonitors) {
    // The same rectangle stays when a monitor holds it.
    win32sim::AddMonitor(RECT{2560, 2560, 4480, 3640});
    KCLkpSettingMap map;
    Lkp::ReadLegacySettings(File(1, Record(1, kOffScreen)), &map);
    ASSERT_NE(map.GetWndSettings(1), nullptr);
    // The added monitor spans 2560 to 4480 across and 2560 to 3640 down, which holds 3000 to 3800
    // by 3000 to 3600.
    EXPECT_TRUE(map.GetWndSettings(1)->m_rcWindow == kOffScreen);

    // With no monitor at all every rectangle is off-screen.
    win32sim::RemoveAllMonitors();
    Lkp::ReadLegacySettings(File(1, Record(1, kOnScreen)), &map);
    // {10, 20, 810, 620} is 800 x 600, so it moves to {100, 100, 900, 700}. The record also
    // replaces the one the first reading left under id 1.
    EXPECT_TRUE(map.GetWndSettings(1)->m_rcWindow == (RECT{100, 100, 900, 700}));
}

TEST(LegacyResolution, NumbersAfterTheHeader) {
    // The sign is kept, as the numbers aren't checked for making sense as a screen size. The
    // record count isn't needed either: the next text has none.
    EXPECT_EQ(Lkp::ReadLegacyResolution("Karvex_WndPos_1.0 1280 -1024 0").value().m_lY, -1024);
    EXPECT_EQ(Lkp::ReadLegacyResolution("Karvex_WndPos_1.0\n1280 1024").value().m_lX, 1280);
    EXPECT_FALSE(Lkp::ReadLegacyResolution("Karvex_WndPos_1.O 1280 1024").has_value());
    EXPECT_FALSE(Lkp::ReadLegacyResolution("Karvex_WndPos_1.0 1280").has_value());
    EXPECT_FALSE(Lkp::ReadLegacyResolution("").has_value());
}

TEST(LegacyText, TableIdsWidenThroughTheGlobalLocale) {
    std::locale utf8;
    try {
        // std::locale throws std::runtime_error when the system doesn't have the named locale, and
        // then the test is skipped.
        utf8 = std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // The locale is global to the process, so it must be set before the reading and put back after
    // it.
    const std::locale previous = std::locale::global(utf8);
    win32sim::ScopedDesktop desktop;
    KCLkpSettingMap map;
    Lkp::ReadLegacySettings(File(1, "1 10 20 810 620 0 1 Tabl\xC3\xA9\xF0\x9F\x98\x80 0 0"), &map);
    // Invalid bytes for the locale end the reading.
    const auto result = Lkp::ReadLegacySettings(File(1, "2 10 20 810 620 0 1 bad\xC3 0 0"), &map);
    // Restored before the first ASSERT: a failing one returns at once and would leave later tests
    // with the changed locale.
    std::locale::global(previous);

    ASSERT_NE(map.GetWndSettings(1), nullptr);
    // The six bytes after "Tabl" are two characters in UTF-8. The second lies above U+FFFF and
    // takes two UTF-16 units in the key.
    EXPECT_EQ(map.GetWndSettings(1)->m_mapTables.count(u"Tabl\u00E9\U0001F600"), 1u);
    // 0xC3 starts a two-byte sequence, but a space follows, so record 2 is dropped. Record 1 from
    // the earlier reading stays.
    EXPECT_EQ(map.GetWndSettings(2), nullptr);
    EXPECT_FALSE(result.complete);
}

TEST(LegacyFile, MissingFileAndNullMap) {
    EXPECT_FALSE(Lkp::LoadLegacyFile("/nonexistent/lkp/legacy.txt").has_value());
    const auto result = Lkp::ReadLegacySettings(File(1, Record(1, kOnScreen)), nullptr);
    // A null map gives the result of a file without a header, so nothing is counted as read.
    EXPECT_FALSE(result.header);
    EXPECT_EQ(result.records, 0u);
}

}  // namespace
