/*
 * Drives the settings document through KCLkpDiManager in memory, without touching a disk. Helpers
 * nest pieces of XML into a whole file, Read imports the settings component from it, and Write
 * exports a map and a resolution to a string. Some tests write records and compare what comes
 * back; others feed handmade XML and check which records are kept and which defaults fill the
 * gaps. What is attached decides what is handled: a null map leaves the windows out, a null
 * resolution the general section.
 */
#include "file/settings_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "file/settings_file_manager.h"
#include "platform/rect_equality.h"

namespace {

// A settings file holding only the settings component, whose LKP root has
// `inner` as its content.
std::string SettingsXml(const std::string& inner) {
    // The content is inserted as it is, so the caller has to pass well-formed, escaped markup.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DI_COMPONENTS format=\"1\">"
           "<DI_COMPONENT id=\"1\"><LKP xmlns=\"kxmllkp\">" +
           inner + "</LKP></DI_COMPONENT></DI_COMPONENTS>\n";
}

std::string Windows(const std::string& settings) {
    return SettingsXml("<LKP_WINDOWS>" + settings + "</LKP_WINDOWS>");
}

// Extra elements go inside LKP_RECT, next to the edges, because that is where the tests place the
// maximized flag and the values of a docked pane.
std::string Rect(int l, int t, int r, int b, const std::string& extra = "") {
    return "<LKP_RECT><LKP_LEFT>" + std::to_string(l) + "</LKP_LEFT><LKP_TOP>" + std::to_string(t) +
           "</LKP_TOP><LKP_RIGHT>" + std::to_string(r) + "</LKP_RIGHT><LKP_BOTTOM>" +
           std::to_string(b) + "</LKP_BOTTOM>" + extra + "</LKP_RECT>";
}

// The type is passed as text so that a test can give one the reader does not know, such as "5".
// Both the id and the type are always written; a test for a missing type builds its own element.
std::string Setting(int id, const std::string& type, const std::string& body) {
    return "<LKP_SETTING windowid=\"" + std::to_string(id) + "\" windowtype=\"" + type +
           "\" windowname=\"\">" + body + "</LKP_SETTING>";
}

// Either target may be null, and its part of the file is then skipped. The map is not cleared
// first, so records it already has take part in the outcome.
bool Read(const std::string& xml, KCLkpSettingMap* pMap, Lkp::ScreenResolution* pRes = nullptr) {
    KCLkpDiManager manager(pMap, pRes);
    return manager.ImportComponentFromBuffer(xml, 1);
}

std::string Write(KCLkpSettingMap* pMap, Lkp::ScreenResolution* pRes) {
    KCLkpDiManager manager(pMap, pRes);
    std::string bytes;
    EXPECT_TRUE(manager.ExportComponentsToBuffer(&bytes, {0, 1}, false, DI::eTransformEncodingUTF8,
                                                 u"", u""));
    return bytes;
}

template <class T>
const T& As(const KCLkpSettingMap& map, LONG lId) {
    const auto* p = dynamic_cast<const T*>(map.GetWndSettings(lId));
    if (p == nullptr) {
        // The function returns a reference and has no null to give back. The exception fails the
        // test and names the id, where a failed cast used blindly would crash.
        throw std::runtime_error("no record of that class for id " + std::to_string(lId));
    }
    return *p;
}

void ExpectSameBase(const KCLkpBaseSavedSettings& a, const KCLkpBaseSavedSettings& b) {
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_TRUE(a.m_rcWindow == b.m_rcWindow);
    EXPECT_EQ(a.m_strWindowName, b.m_strWindowName);
    // With equal sizes, finding every key of one map in the other proves that the keys are the
    // same; the size has to be checked for that to hold.
    ASSERT_EQ(a.m_mapTables.size(), b.m_mapTables.size());
    for (const auto& [id, ta] : a.m_mapTables) {
        const Lkp::TableInfo& tb = b.m_mapTables.at(id);
        ASSERT_EQ(ta.m_mapColumns.size(), tb.m_mapColumns.size());
        for (const auto& [c, ca] : ta.m_mapColumns) {
            const Lkp::ColumnInfo& cb = tb.m_mapColumns.at(c);
            EXPECT_EQ(ca.m_nWidth, cb.m_nWidth);
            EXPECT_EQ(ca.m_nPosition, cb.m_nPosition);
            EXPECT_EQ(ca.m_bVisible, cb.m_bVisible);
        }
        ASSERT_EQ(ta.m_mapRows.size(), tb.m_mapRows.size());
        for (const auto& [r, ra] : ta.m_mapRows) {
            const Lkp::RowInfo& rb = tb.m_mapRows.at(r);
            EXPECT_EQ(ra.m_nHeight, rb.m_nHeight);
            EXPECT_EQ(ra.m_nPosition, rb.m_nPosition);
            EXPECT_EQ(ra.m_bVisible, rb.m_bVisible);
        }
        // Counts are not stored: reading gives the number of entries.
        EXPECT_EQ(tb.m_nColumns, tb.m_mapColumns.size());
        EXPECT_EQ(tb.m_nRows, tb.m_mapRows.size());
    }
}

TEST(SettingsDoc, RoundTripKeepsEveryField) {
    KCLkpSettingMap map;
    PersWndSetting wnd;
    wnd.m_rcWindow = {10, 20, 410, 320};
    wnd.m_bMaximized = true;
    // An accented letter, the characters XML escapes and one beyond 16 bits, so a loss in escaping
    // or in the UTF-8 conversion shows up.
    wnd.m_strWindowName = u"Fen\u00EAtre <&\"'> \U0001F600";
    Lkp::TableInfo& grid = wnd.m_mapTables[u"Grid"];
    grid.m_nColumns = 7;  // not stored
    grid.m_mapColumns[0] = {80, 1, false};
    // The largest unsigned 32-bit id, which is -1 when taken as signed. It has to return as the
    // same key.
    grid.m_mapColumns[4294967295u] = {-5, 2147483647, true};
    // The first id above the largest signed 32-bit value, 2147483647, so the row ids are checked
    // at the point where the sign flips.
    grid.m_mapRows[2147483648u] = {30, -1, true};
    wnd.m_mapTables[Lkp::g_strDefault].m_mapRows[1] = {12, 0, false};
    map.AddWndSettings(std::numeric_limits<LONG>::min(), &wnd);

    KCLkpDockedSavedSettings dock;
    dock.m_rcWindow = {-1280, 0, -600, 1024};
    // A pane reads as docked when the value is missing, so false is the value that proves it was
    // stored.
    dock.m_bDocked = false;
    dock.m_nDockType = 59420;
    dock.m_nPos1 = -7;
    dock.m_nPos2 = 2147483647;
    // 0.1 has no exact binary form, so the text needs enough digits to lead back to the same
    // float.
    dock.m_fSize1 = 0.1f;
    // Written as a difference because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as a plain negative literal.
    dock.m_nSize2 = -2147483647 - 1;
    map.AddWndSettings(std::numeric_limits<LONG>::max(), &dock);
    KCLkpDockedSavedSettings quarter;
    quarter.m_fSize1 = 0.25f;
    quarter.m_nDockType = 1;
    map.AddWndSettings(0, &quarter);

    Lkp::ScreenResolution res{2560, 1440};
    const std::string xml = Write(&map, &res);
    EXPECT_NE(xml.find("columnid=\"-1\""), std::string::npos);  // 4294967295 as signed text

    KCLkpSettingMap back;
    ASSERT_TRUE(Read(xml, &back));
    ASSERT_EQ(back.Size(), 3u);

    const auto& w = As<PersWndSetting>(back, std::numeric_limits<LONG>::min());
    ExpectSameBase(wnd, w);
    EXPECT_TRUE(w.m_bMaximized);
    // The count was set to 7 with two columns in the table; what comes back is the 2.
    EXPECT_EQ(w.m_mapTables.at(u"Grid").m_nColumns, 2u);

    for (const auto* pDock : {&dock, &quarter}) {
        const LONG lId = pDock == &dock ? std::numeric_limits<LONG>::max() : 0;
        SCOPED_TRACE(lId);
        const auto& d = As<KCLkpDockedSavedSettings>(back, lId);
        ExpectSameBase(*pDock, d);
        EXPECT_EQ(d.m_bDocked, pDock->m_bDocked);
        EXPECT_EQ(d.m_nDockType, pDock->m_nDockType);
        EXPECT_EQ(d.m_nPos1, pDock->m_nPos1);
        EXPECT_EQ(d.m_nPos2, pDock->m_nPos2);
        EXPECT_EQ(d.m_fSize1, pDock->m_fSize1);  // the same 32-bit float
        EXPECT_EQ(d.m_nSize2, pDock->m_nSize2);
    }

    Lkp::ScreenResolution resBack;
    // The same text read with no map attached: the resolution arrives and the settings are passed
    // over.
    ASSERT_TRUE(Read(xml, nullptr, &resBack));
    EXPECT_EQ(resBack.m_lX, 2560);
    EXPECT_EQ(resBack.m_lY, 1440);
}

TEST(SettingsDoc, RecordsOfNoWindowKindKeepTheListGoing) {
    KCLkpSettingMap map;
    KCLkpBaseSavedSettings bare;
    bare.m_rcWindow = {1, 2, 3, 4};
    bare.m_mapTables[u"t"].m_mapColumns[9] = {70, 0, true};
    map.AddWndSettings(1, &bare);
    KCLkpBaseSavedSettings odd(bare);
    // A kind outside the known ones. If it were written as it stands, the reader would end the
    // list there and lose the records behind it.
    odd.m_eType = static_cast<Lkp::EWindowType>(7);
    map.AddWndSettings(2, &odd);
    // A base record that claims to be docked carries no docked values.
    KCLkpBaseSavedSettings claimsDocked(bare);
    claimsDocked.m_eType = Lkp::eDocked;
    map.AddWndSettings(3, &claimsDocked);
    PersWndSetting later;
    later.m_rcWindow = {5, 6, 7, 8};
    map.AddWndSettings(4, &later);

    KCLkpSettingMap back;
    ASSERT_TRUE(Read(Write(&map, nullptr), &back));
    ASSERT_EQ(back.Size(), 4u);
    // Both the bare record and the one of unknown kind come back as ordinary top-level windows
    // with their rectangle and table intact.
    for (LONG lId : {1, 2}) {
        const auto& w = As<PersWndSetting>(back, lId);
        EXPECT_EQ(w.GetType(), Lkp::eWindow);
        EXPECT_TRUE(w.m_rcWindow == bare.m_rcWindow);
        EXPECT_EQ(w.m_mapTables.at(u"t").m_mapColumns.at(9).m_nWidth, 70);
        EXPECT_FALSE(w.m_bMaximized);
    }
    const auto& d = As<KCLkpDockedSavedSettings>(back, 3);
    // 0 is the value of a pane with nothing set. A setting without LKP_DOCKTYPE would have read as
    // 2, so the two cases can be told apart.
    EXPECT_EQ(d.m_nDockType, 0);
    EXPECT_TRUE(d.IsDefault());
    EXPECT_TRUE(d.m_rcWindow == bare.m_rcWindow);
    // The last record arrives, so none of the odd ones before it stopped the list.
    EXPECT_TRUE(As<PersWndSetting>(back, 4).m_rcWindow == later.m_rcWindow);
}

// Writing only reads the map: a map attached as a const source writes the
// same file as one attached for both directions, and reading with only a
// source attached reads no settings.
TEST(SettingsDoc, WritesFromAConstMap) {
    KCLkpSettingMap map;
    KCLkpDockedSavedSettings dock;
    dock.m_nDockType = 5;
    dock.m_mapTables[u"t"].m_mapRows[2] = {40, 1, false};
    map.AddWndSettings(9, &dock);
    const KCLkpSettingMap& source = map;
    Lkp::ScreenResolution res{640, 480};

    // The const reference selects the attachment that serves as a source for writing only.
    KCLkpDiManager manager(source, &res);
    std::string bytes;
    ASSERT_TRUE(manager.ExportComponentsToBuffer(&bytes, {0, 1}, false, DI::eTransformEncodingUTF8,
                                                 u"", u""));
    EXPECT_EQ(bytes, Write(&map, &res));

    KCLkpDiManager reader(source, nullptr);
    // The import still succeeds; with no map to fill, the settings of the file have nowhere to go
    // and the source keeps its single record.
    ASSERT_TRUE(reader.ImportComponentFromBuffer(bytes, 1));
    EXPECT_EQ(map.Size(), 1u);
}

TEST(SettingsDoc, AttachmentsChooseTheSections) {
    KCLkpSettingMap empty;
    Lkp::ScreenResolution res{800, 600};

    const std::string noResolution = Write(&empty, nullptr);
    EXPECT_EQ(noResolution.find("LKP_GENERAL"), std::string::npos);
    // The windows element is written for an empty map too, only without a setting in it.
    EXPECT_NE(noResolution.find("LKP_WINDOWS"), std::string::npos);
    EXPECT_EQ(noResolution.find("LKP_SETTING"), std::string::npos);

    const std::string noMap = Write(nullptr, &res);
    EXPECT_NE(noMap.find("<LKP_X>800</LKP_X>"), std::string::npos);
    EXPECT_EQ(noMap.find("LKP_WINDOWS"), std::string::npos);

    KCLkpSettingMap back;
    ASSERT_TRUE(Read(noResolution, &back));
    EXPECT_EQ(back.Size(), 0u);

    // A map-only read skips the resolution; a resolution-only read leaves it alone.
    PersWndSetting wnd;
    back.AddWndSettings(3, &wnd);
    // Values no screen would have, so an unwanted write to them would be seen. The text has no
    // general section to read from.
    Lkp::ScreenResolution untouched{1, 2};
    ASSERT_TRUE(Read(noResolution, nullptr, &untouched));
    EXPECT_EQ(untouched.m_lX, 1);
    EXPECT_EQ(back.Size(), 1u);
}

TEST(SettingsDoc, FirstSettingOfAnIdStays) {
    KCLkpSettingMap map;
    // The two settings differ in type as well as in place. Had the second one won, the record
    // would be a docked pane and the cast in As would throw.
    ASSERT_TRUE(
        Read(Windows(Setting(4, "1", Rect(1, 1, 2, 2)) + Setting(4, "2", Rect(9, 9, 9, 9))), &map));
    ASSERT_EQ(map.Size(), 1u);
    EXPECT_EQ(As<PersWndSetting>(map, 4).m_rcWindow.left, 1);
}

TEST(SettingsDoc, ReadIntoAFilledMapKeepsItsRecordsAndAddsTheNewOnes) {
    // The read keeps its records aside until it has finished; an id the map
    // has already is a second record, as one read twice from the file.
    KCLkpSettingMap map;
    PersWndSetting own;
    own.m_rcWindow = {7, 7, 8, 8};
    map.AddWndSettings(4, &own);
    KCLkpDiManager manager(&map, nullptr);
    // Id 4 is in the map already with a left edge of 7, so the file's version with 1 is turned
    // away and noted as a duplicate, while id 5 is new and goes in.
    const Gen::FileResult result = manager.ImportComponentFromBufferResult(
        Windows(Setting(4, "1", Rect(1, 1, 2, 2)) + Setting(5, "2", Rect(9, 9, 9, 9))), 1);
    ASSERT_EQ(map.Size(), 2u);
    EXPECT_EQ(As<PersWndSetting>(map, 4).m_rcWindow.left, 7);
    EXPECT_EQ(As<KCLkpDockedSavedSettings>(map, 5).m_rcWindow.left, 9);
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].what, Gen::FileProblem::eDuplicate);
    // The number counts the settings of the file from 0, and id 4 is the first.
    EXPECT_EQ(result.issues[0].record, 0u);
}

TEST(SettingsDoc, WindowTypeZeroReadsAsTopLevel) {
    KCLkpSettingMap map;
    ASSERT_TRUE(
        Read(Windows(Setting(4, "0", Rect(1, 2, 3, 4, "<LKP_MAXIMIZED>1</LKP_MAXIMIZED>"))), &map));
    const auto& w = As<PersWndSetting>(map, 4);
    EXPECT_EQ(w.GetType(), Lkp::eWindow);
    EXPECT_TRUE(w.m_bMaximized);  // flags also read as 1/0
}

TEST(SettingsDoc, UnknownWindowTypeEndsTheList) {
    KCLkpSettingMap map;
    // Type 5 is unknown, so id 4 is lost with id 3 although it is valid. The two read before it
    // stay and the import still reports success.
    ASSERT_TRUE(Read(Windows(Setting(1, "1", "") + Setting(2, "2", "") + Setting(3, "5", "") +
                             Setting(4, "1", "")),
                     &map));
    std::vector<LONG> vecIds;
    map.GetSettingsVec(&vecIds);
    EXPECT_EQ(vecIds, (std::vector<LONG>{1, 2}));
}

// The window type is staged in the field that also stages a docked pane's
// dock type; a setting without a readable windowtype must not take the dock
// type of the pane before it as its kind (59419 would end the whole list).
TEST(SettingsDoc, MissingWindowTypeDoesNotTakeThePreviousDockType) {
    const std::string noType = "<LKP_SETTING windowid=\"2\">" + Rect(1, 2, 3, 4) + "</LKP_SETTING>";
    const std::string badType =
        "<LKP_SETTING windowid=\"3\" windowtype=\"x\">" + Rect(5, 6, 7, 8) + "</LKP_SETTING>";
    KCLkpSettingMap map;
    // The order carries the test: the pane with dock type 59419 comes right before the settings
    // without a usable type, and id 4 at the end shows that the list went on.
    ASSERT_TRUE(
        Read(Windows(Setting(1, "2", Rect(0, 0, 5, 5, "<LKP_DOCKTYPE>59419</LKP_DOCKTYPE>")) +
                     noType + badType + Setting(4, "1", "")),
             &map));
    ASSERT_EQ(map.Size(), 4u);
    EXPECT_EQ(As<KCLkpDockedSavedSettings>(map, 1).m_nDockType, 59419);
    for (LONG lId : {2, 3}) {
        const auto& w = As<PersWndSetting>(map, lId);
        EXPECT_EQ(w.GetType(), Lkp::eWindow);
        // The right edges tell the two apart, 3 for the setting with no type and 7 for the one
        // whose type is "x", so each also kept its own rectangle.
        EXPECT_EQ(w.m_rcWindow.right, lId == 2 ? 3 : 7);
    }
}

TEST(SettingsDoc, DockedDefaultsOfMissingValues) {
    KCLkpSettingMap map;
    // Setting 3 gives a dock type and setting 4 behind it does not, which shows whether a value is
    // carried over from one pane to the next. Setting 1 gives two values and leaves the rest to
    // their defaults.
    ASSERT_TRUE(Read(
        Windows(
            Setting(1, "2", Rect(0, 0, 5, 5, "<LKP_POS2>8</LKP_POS2><LKP_SIZE1>0.25</LKP_SIZE1>")) +
            Setting(2, "2", "") +
            Setting(3, "2", Rect(0, 0, 5, 5, "<LKP_DOCKTYPE>7</LKP_DOCKTYPE>")) +
            Setting(4, "2", Rect(0, 0, 5, 5))),
        &map));
    EXPECT_EQ(As<KCLkpDockedSavedSettings>(map, 2).m_nDockType, 2);  // no LKP_RECT at all
    EXPECT_EQ(As<KCLkpDockedSavedSettings>(map, 3).m_nDockType, 7);
    EXPECT_EQ(As<KCLkpDockedSavedSettings>(map, 4).m_nDockType, 2);  // not the pane before's
    const auto& d = As<KCLkpDockedSavedSettings>(map, 1);
    EXPECT_EQ(d.GetType(), Lkp::eDocked);
    EXPECT_EQ(d.m_nDockType, 2);  // no LKP_DOCKTYPE
    EXPECT_TRUE(d.m_bDocked);
    EXPECT_EQ(d.m_nPos1, 0);
    // The second position is read although the first is missing: each value falls back by itself.
    EXPECT_EQ(d.m_nPos2, 8);
    EXPECT_EQ(d.m_fSize1, 0.25f);
}

TEST(SettingsDoc, SizeOutsideTheFloatRangeIsInfinite) {
    KCLkpSettingMap map;
    ASSERT_TRUE(
        Read(Windows(Setting(1, "2", Rect(0, 0, 5, 5, "<LKP_SIZE1>-1e300</LKP_SIZE1>"))), &map));
    // -1e300 fits a double but lies far beyond the float limit of about 3.4e38, so narrowing gives
    // infinity and the sign is kept.
    const float f = As<KCLkpDockedSavedSettings>(map, 1).m_fSize1;
    EXPECT_TRUE(std::isinf(f) && f < 0);
}

TEST(SettingsDoc, MissingColumnAndRowValuesReadAsDefaultLayout) {
    // The first column is complete; the next ones must not inherit its values.
    const std::string table =
        "<LKP_TABLE tableid=\"t\">"
        "<LKP_COLUMN columnid=\"0\"><LKP_WIDTH>99</LKP_WIDTH><LKP_COLPOSITION>5</LKP_COLPOSITION>"
        "<LKP_VISIBLE>false</LKP_VISIBLE></LKP_COLUMN>"
        "<LKP_COLUMN columnid=\"3\"/>"
        "<LKP_COLUMN columnid=\"-1\"><LKP_WIDTH>20</LKP_WIDTH></LKP_COLUMN>"
        "<LKP_COLUMN columnid=\"3\"><LKP_WIDTH>1</LKP_WIDTH></LKP_COLUMN>"
        "<LKP_ROW rowid=\"2\"><LKP_HEIGHT>44</LKP_HEIGHT><LKP_VISIBLE>0</LKP_VISIBLE></LKP_ROW>"
        "<LKP_ROW rowid=\"6\"/>"
        "</LKP_TABLE>"
        "<LKP_TABLE tableid=\"t\"><LKP_COLUMN columnid=\"8\"/></LKP_TABLE>";
    KCLkpSettingMap map;
    // The tables come before the rectangle: siblings of other names may be in any order.
    ASSERT_TRUE(Read(Windows(Setting(1, "1", table + Rect(1, 2, 3, 4))), &map));
    const auto& w = As<PersWndSetting>(map, 1);
    EXPECT_EQ(w.m_rcWindow.right, 3);
    ASSERT_EQ(w.m_mapTables.size(), 1u);
    const Lkp::TableInfo& t = w.m_mapTables.at(u"t");  // the first table of an id stays
    // Four column elements give three entries, 0, 3 and -1, since id 3 stands there twice.
    EXPECT_EQ(t.m_nColumns, 3u);
    EXPECT_EQ(t.m_nRows, 2u);
    // Column 8 occurs only in the second table named "t". That table is dropped whole and not
    // merged into the first.
    ASSERT_EQ(t.m_mapColumns.count(8), 0u);

    const Lkp::ColumnInfo& c3 = t.m_mapColumns.at(3);  // the first column of an id stays
    // Without values of its own, column 3 gets a width of 50, its own id as position and is
    // visible. Taking over from column 0 would have given 99, 5 and hidden.
    EXPECT_EQ(c3.m_nWidth, 50);
    EXPECT_EQ(c3.m_nPosition, 3);
    EXPECT_TRUE(c3.m_bVisible);
    const Lkp::ColumnInfo& cMax = t.m_mapColumns.at(4294967295u);
    EXPECT_EQ(cMax.m_nWidth, 20);
    // The default position is the id as a signed number, so the column with id 4294967295 gets -1.
    EXPECT_EQ(cMax.m_nPosition, -1);
    EXPECT_TRUE(cMax.m_bVisible);

    const Lkp::RowInfo& r2 = t.m_mapRows.at(2);
    // Row 2 gives a height and a flag but no position, which falls back to its id. Row 6 gives
    // nothing and gets a height of 30.
    EXPECT_EQ(r2.m_nHeight, 44);
    EXPECT_EQ(r2.m_nPosition, 2);
    EXPECT_FALSE(r2.m_bVisible);
    const Lkp::RowInfo& r6 = t.m_mapRows.at(6);
    EXPECT_EQ(r6.m_nHeight, 30);
    EXPECT_EQ(r6.m_nPosition, 6);
    EXPECT_TRUE(r6.m_bVisible);
}

TEST(SettingsDoc, FilesThatAreNotSettingsAddNothing) {
    // The first two have the right root but no list of windows; the third has a root of another
    // name.
    for (const std::string& xml :
         {SettingsXml(""), SettingsXml("<LKP_GENERAL/>"),
          std::string("<?xml version=\"1.0\"?><DI_COMPONENTS format=\"1\"><DI_COMPONENT id=\"1\">"
                      "<OTHER/></DI_COMPONENT></DI_COMPONENTS>")}) {
        SCOPED_TRACE(xml);
        KCLkpSettingMap map;
        Lkp::ScreenResolution res;
        // The result is left unchecked on purpose: what counts here is that neither the map nor
        // the resolution is changed.
        Read(xml, &map, &res);
        EXPECT_EQ(map.Size(), 0u);
        EXPECT_EQ(res.m_lX, 0);
    }
}

TEST(SettingsDoc, StagingFieldsKeepTheLastSetting) {
    KCLkpSettingMap map;
    PersWndSetting wnd;
    // The subscript alone creates the column, and the next line does the same for a row. Only
    // their ids matter to this test.
    wnd.m_mapTables[u"last"].m_mapColumns[7];
    wnd.m_mapTables[u"last"].m_mapRows[9];
    map.AddWndSettings(12, &wnd);
    KCLkpDiDoc doc;
    doc.Attach(&map, nullptr);
    EXPECT_EQ(doc.GetNamespace(), u"kxmllkp");
    EXPECT_EQ(doc.GetRootNodeName(), u"LKP");
    EXPECT_EQ(doc.GetSchemaLocation(), u"kxmllkp.xsd");
    EXPECT_EQ(doc.GetDiData(), nullptr);

    KCDiElement element;  // detached: children are null, so nothing is exchanged
    // The direction decides whether the document puts its namespace on the element: it does so
    // when writing and leaves a reading element untouched.
    element.m_bReading = false;
    doc.PrepareElement(&element);
    EXPECT_EQ(element.m_sNamespace.GetString(), u"kxmllkp");
    KCDiElement reading;
    reading.m_bReading = true;
    doc.PrepareElement(&reading);
    EXPECT_TRUE(reading.m_sNamespace.IsEmpty());

    // Through a real export, the document's fields end on the last setting.
    struct Probe : KCLkpDiManager {
        using KCLkpDiManager::KCLkpDiManager;
        // Not owned here. It is looked at after the export, while the manager that made the
        // document is still alive.
        KCLkpDiDoc* pLast = nullptr;
        KCDiDoc* CreateComponent(int id) override {
            KCDiDoc* p = KCLkpDiManager::CreateComponent(id);
            // Id 1 is the settings component; the document made for it is remembered and passed on
            // unchanged, so the export runs as usual.
            if (id == 1) pLast = dynamic_cast<KCLkpDiDoc*>(p);
            return p;
        }
    } probe(&map, nullptr);
    std::string bytes;
    ASSERT_TRUE(
        probe.ExportComponentsToBuffer(&bytes, {1}, false, DI::eTransformEncodingUTF8, u"", u""));
    ASSERT_NE(probe.pLast, nullptr);
    // The map holds one setting with one column and one row, so the values staged last are its
    // ids: 12, 7 and 9, with 1 as the type of a top-level window.
    EXPECT_EQ(probe.pLast->m_lWindowId, 12);
    EXPECT_EQ(probe.pLast->m_lWindowType, 1);
    EXPECT_EQ(probe.pLast->m_strTableId, u"last");
    EXPECT_EQ(probe.pLast->m_lColumnId, 7);
    EXPECT_EQ(probe.pLast->m_lRowId, 9);
}

}  // namespace
