// What reading a damaged XML settings file gives: the result (first problem,
// its line and the record it is in), and which records stay in the map.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file/settings_check.h"
#include "model/setting_map.h"
#include "platform/di/piece_bytes.h"
#include "platform/gen/file_result.h"
#include "tests/support/scratch_dir.h"

namespace {

using Gen::FileProblem;

// Three records, one per line group: a window (id 10, lines 6-8), a docked
// pane (id 20, lines 9-11) and a window with a table (id 30, lines 12-16).
const std::string kSound =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"                                      // 1
    "<DI_COMPONENTS format=\"1\">\n"                                                    // 2
    "<DI_COMPONENT id=\"1\">\n"                                                         // 3
    "<LKP xmlns=\"kxmllkp\">\n"                                                         // 4
    "<LKP_WINDOWS>\n"                                                                   // 5
    "<LKP_SETTING windowid=\"10\" windowtype=\"1\" windowname=\"A\">\n"                 // 6
    "<LKP_RECT><LKP_LEFT>1</LKP_LEFT><LKP_TOP>2</LKP_TOP><LKP_RIGHT>300</LKP_RIGHT>"    //
    "<LKP_BOTTOM>200</LKP_BOTTOM><LKP_MAXIMIZED>false</LKP_MAXIMIZED></LKP_RECT>\n"     // 7
    "</LKP_SETTING>\n"                                                                  // 8
    "<LKP_SETTING windowid=\"20\" windowtype=\"2\" windowname=\"B\">\n"                 // 9
    "<LKP_RECT><LKP_DOCKTYPE>1</LKP_DOCKTYPE><LKP_SIZE1>0.25</LKP_SIZE1></LKP_RECT>\n"  // 10
    "</LKP_SETTING>\n"                                                                  // 11
    "<LKP_SETTING windowid=\"30\" windowtype=\"1\" windowname=\"C\">\n"                 // 12
    "<LKP_TABLE tableid=\"default\">\n"                                                 // 13
    "<LKP_COLUMN columnid=\"0\"><LKP_WIDTH>80</LKP_WIDTH></LKP_COLUMN>\n"               // 14
    "</LKP_TABLE>\n"                                                                    // 15
    "</LKP_SETTING>\n"                                                                  // 16
    "</LKP_WINDOWS>\n"                                                                  // 17
    "</LKP>\n"                                                                          // 18
    "</DI_COMPONENT>\n"                                                                 // 19
    "</DI_COMPONENTS>\n";                                                               // 20

// `s` (by default kSound) with the first `from` replaced by `to`.
std::string Changed(const std::string& from, const std::string& to, std::string s = kSound) {
    // Only the first match is replaced, so the text to find must be long enough to reach the
    // record meant: windowtype="1" alone hits record 10, while the case about the third record has
    // to search for windowid="30" windowtype="1".
    const std::size_t at = s.find(from);
    // A pattern that is no longer in the text must throw. Otherwise the case would go on with
    // unchanged bytes, and its failure would look like one of the reader and not of the table.
    if (at == std::string::npos) throw std::logic_error("no " + from);
    // The copy passed by value is what changes, so kSound stays as it is for the next case. Calls
    // can be nested: the inner one runs first and the outer one searches its output.
    return s.replace(at, from.size(), to);
}

// Keeps the first n bytes. Cut(20) stops right after version="1.0" and its blank, inside the
// declaration, and Cut(kSound.size() - 2) drops the last '>' with its line break.
std::string Cut(std::size_t n) { return kSound.substr(0, n); }
std::size_t EndOfLine(int line) {
    std::size_t at = 0;
    for (int n = 1; n < line; ++n) at = kSound.find('\n', at) + 1;
    return kSound.find('\n', at);
}

// One row of the table, filled by position, so the order of the fields is part of every row. The
// last two have defaults and may be left off; a row with no problem must give 0 for the count
// itself.
struct Case {
    const char* label;
    std::string bytes;
    std::optional<FileProblem> first;  // nullopt: read whole
    std::optional<int> line;
    // Counted from 0 in file order, and not the window id: the record with windowid 30 is record
    // 2. Without a value, the result must name no record either.
    std::optional<std::size_t> record;
    std::string field;
    std::string value;
    // Compared as a whole vector, so the order of the ids counts as well as which ones are there.
    std::vector<LONG> kept;    // ids in the map afterwards
    std::size_t problems = 1;  // how many the result lists
    // Searched for within the detail, so a row needs to give only the part that matters. The empty
    // default is found in any text and so checks nothing.
    const char* detail = "";   // a part of the first problem's detail
};

// The rows show how far each kind of damage reaches. Malformed XML keeps no record, even those
// complete before the cut. A windowtype of 7 ends the reading there but keeps the records before
// it. A bad or absent windowid, or one already used, costs just that record. A bad value or a
// misspelt attribute costs the value or column, and the three records stay.
std::vector<Case> Cases() {
    return {
        {"sound", kSound, std::nullopt, {}, {}, "", "", {10, 20, 30}, 0},
        {"empty", "", FileProblem::eEmpty, {}, {}, "", "", {}, 1, "the file is empty"},
        {"blanks", " \n\t\n", FileProblem::eEmpty, {}, {}, "", "", {}, 1, "only blanks"},
        {"plain text",
         "hello\n",
         FileProblem::eWrongKind,
         {},
         {},
         "",
         "",
         {},
         1,
         "not an XML file"},
        {"foreign root",
         "<?xml version=\"1.0\"?>\n<html><body/></html>\n",
         FileProblem::eWrongKind,
         2,
         {},
         "",
         "",
         {},
         1,
         "its root is <html>, not <DI_COMPONENTS>"},
        {"doctype",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE DI_COMPONENTS>\n" + kSound.substr(39),
         FileProblem::eWrongKind,
         2,
         {},
         "",
         "",
         {},
         1,
         "DOCTYPE declaration is refused"},
        {"other namespace",
         Changed("xmlns=\"kxmllkp\"", "xmlns=\"other\""),
         FileProblem::eWrongKind,
         4,
         {},
         "",
         "",
         {},
         1,
         "namespace \"other\", not \"kxmllkp\""},
        {"no settings component",
         Changed("<DI_COMPONENT id=\"1\">", "<DI_COMPONENT id=\"2\">"),
         FileProblem::eWrongKind,
         2,
         {},
         "",
         "",
         {},
         1,
         "no component 1"},
        {"cut in the declaration",
         Cut(20),
         FileProblem::eMalformed,
         1,
         {},
         "",
         "",
         {},
         1,
         "malformed XML"},
        {"cut in a start tag",
         Cut(EndOfLine(6) - 10),
         FileProblem::eMalformed,
         6,
         {},
         "",
         "",
         {},
         1,
         "the file ends early"},
        {"cut after a record",
         Cut(EndOfLine(11) + 1),
         FileProblem::eMalformed,
         12,
         {},
         "",
         "",
         {},
         1,
         "the file ends early"},
        {"cut before the last tag's end",
         Cut(kSound.size() - 2),
         FileProblem::eMalformed,
         20,
         {},
         "",
         "",
         {},
         1,
         "the file ends early"},
        {"mismatched tag",
         Changed("</LKP_TABLE>", "</LKP_TABEL>"),
         FileProblem::eMalformed,
         15,
         {},
         "",
         "",
         {},
         1,
         "Start-end tags mismatch"},
        {"windowtype 7 first",
         Changed("windowtype=\"1\"", "windowtype=\"7\""),
         FileProblem::eDamagedRecord,
         6,
         0,
         "windowtype",
         "7",
         {},
         1,
         "windowtype 7 is not a window type (0, 1 or 2): reading stops here, 0 records before it "
         "kept"},
        {"windowtype 7 third",
         Changed("windowid=\"30\" windowtype=\"1\"", "windowid=\"30\" windowtype=\"7\""),
         FileProblem::eDamagedRecord,
         12,
         2,
         "windowtype",
         "7",
         {10, 20},
         1,
         "2 records before it kept"},
        {"windowtype not a number",
         Changed("windowtype=\"2\"", "windowtype=\"two\""),
         FileProblem::eBadValue,
         9,
         1,
         "windowtype",
         "two",
         {10, 20, 30},
         1,
         "not a whole number, read as 0 (a top-level window)"},
        {"left not a number",
         Changed(">1</LKP_LEFT>", ">abc</LKP_LEFT>"),
         FileProblem::eBadValue,
         7,
         0,
         "LKP_LEFT",
         "abc",
         {10, 20, 30},
         1,
         "not a whole number, read as 0"},
        {"top out of range",
         Changed(">2</LKP_TOP>", ">99999999999</LKP_TOP>"),
         FileProblem::eBadValue,
         7,
         0,
         "LKP_TOP",
         "99999999999",
         {10, 20, 30},
         1,
         "out of range (a signed 32-bit number is due), read as 0"},
        {"flag yes",
         Changed(">false</LKP_MAXIMIZED>", ">yes</LKP_MAXIMIZED>"),
         FileProblem::eBadValue,
         7,
         0,
         "LKP_MAXIMIZED",
         "yes",
         {10, 20, 30},
         1,
         "not a flag (true, false, 1 or 0), read as false"},
        {"size not a number",
         Changed(">0.25</LKP_SIZE1>", ">quarter</LKP_SIZE1>"),
         FileProblem::eBadValue,
         10,
         1,
         "LKP_SIZE1",
         "quarter",
         {10, 20, 30},
         1,
         "not a number, read as 0"},
        {"column id not a number",
         Changed("columnid=\"0\"", "columnid=\"first\""),
         FileProblem::eBadValue,
         14,
         2,
         "columnid",
         "first",
         {10, 20, 30},
         1,
         "not a whole number: the column is skipped"},
        {"two bad values",
         Changed(">0.25<", ">1e999<", Changed(">1</LKP_LEFT>", ">abc</LKP_LEFT>")),
         FileProblem::eBadValue,
         7,
         0,
         "LKP_LEFT",
         "abc",
         {10, 20, 30},
         2},
        // The parse writes over blanks and escapes in place: lines are still
        // counted in the file as it was.
        {"tags across lines",
         Changed(
             ">1</LKP_LEFT>", ">abc</LKP_LEFT>",
             Changed("<LKP_SETTING windowid=\"10\" windowtype=\"1\" windowname=\"A\">",
                     "<LKP_SETTING\nwindowid=\"10\"\nwindowtype=\"1\"\nwindowname=\"A&amp;\n\">")),
         FileProblem::eBadValue,
         11,
         0,
         "LKP_LEFT",
         "abc",
         {10, 20, 30},
         1,
         "not a whole number"},
        {"windowid >000",
         Changed("windowid=\"20\"", "windowid=\">000\""),
         FileProblem::eDamagedRecord,
         9,
         1,
         "windowid",
         ">000",
         {10, 30},
         1,
         "not a whole number: the record is skipped"},
        {"windowid 100X",
         Changed("windowid=\"10\"", "windowid=\"100X\""),
         FileProblem::eDamagedRecord,
         6,
         0,
         "windowid",
         "100X",
         {20, 30},
         1,
         "not a whole number: the record is skipped"},
        {"no windowid",
         Changed("windowid=\"30\" ", ""),
         FileProblem::eDamagedRecord,
         12,
         2,
         "windowid",
         "",
         {10, 20},
         1,
         "no windowid: the record is skipped"},
        // An attribute the format does not have is a value lost; a repeated
        // one is read once, the first.
        {"misspelt windowname",
         Changed("windowname=\"A\"", "windownamx=\"A\""),
         FileProblem::eBadValue,
         6,
         0,
         "windownamx",
         "A",
         {10, 20, 30},
         1,
         "windownamx is not an attribute of LKP_SETTING: it is not read"},
        {"misspelt tableid",
         Changed("tableid=\"default\"", "tablexd=\"default\""),
         FileProblem::eBadValue,
         13,
         2,
         "tablexd",
         "default",
         {10, 20, 30},
         1,
         "tablexd is not an attribute of LKP_TABLE: it is not read"},
        {"attribute on LKP_RECT",
         Changed("<LKP_RECT>", "<LKP_RECT left=\"5\">"),
         FileProblem::eBadValue,
         7,
         0,
         "left",
         "5",
         {10, 20, 30},
         1,
         "left is not an attribute of LKP_RECT: it is not read"},
        // A window record's LKP_RECT has the placements' space and inset; a
        // docked pane's has none.
        {"space and inset on a window's LKP_RECT",
         Changed("<LKP_RECT>", "<LKP_RECT space=\"screen\" inset=\"7 0 7 7\">"),
         std::nullopt,
         {},
         {},
         "",
         "",
         {10, 20, 30},
         0},
        {"inset on a docked pane's LKP_RECT",
         Changed("<LKP_RECT><LKP_DOCKTYPE>", "<LKP_RECT inset=\"7 0 7 7\"><LKP_DOCKTYPE>"),
         FileProblem::eBadValue,
         10,
         1,
         "inset",
         "7 0 7 7",
         {10, 20, 30},
         1,
         "inset is not an attribute of LKP_RECT: it is not read"},
        {"repeated windowid",
         Changed("windowid=\"10\"", "windowid=\"10\" windowid=\"11\""),
         FileProblem::eDuplicate,
         6,
         0,
         "windowid",
         "11",
         {10, 20, 30},
         1,
         "a second windowid attribute of LKP_SETTING: the first is read"},
        {"repeated columnid",
         Changed("columnid=\"0\"", "columnid=\"0\" columnid=\"0\""),
         FileProblem::eDuplicate,
         14,
         2,
         "columnid",
         "0",
         {10, 20, 30},
         1,
         "a second columnid attribute of LKP_COLUMN: the first is read"},
        // The skip says first what became of the record.
        {"misspelt windowid",
         Changed("windowid=\"20\"", "windowix=\"20\""),
         FileProblem::eDamagedRecord,
         9,
         1,
         "windowid",
         "",
         {10, 30},
         2,
         "no windowid: the record is skipped"},
        {"duplicate id",
         Changed("windowid=\"30\"", "windowid=\"10\""),
         FileProblem::eDuplicate,
         12,
         2,
         "windowid",
         "10",
         {10, 20},
         1,
         "a second record of window id 10: the first is kept"},
    };
}

// Runs each row through the map's own read and then through the check, which has to agree with it.
TEST(DamagedXml, EachDamageIsReportedWithWhereAndTheRecordsThatStay) {
    lkptest::ScratchDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file = dir.Write("settings.xml", c.bytes);
        // A new map for each case, so that ids kept from one file can't be taken for ids of the
        // next or count as duplicates there.
        KCLkpSettingMap map;
        const Gen::FileResult result = map.ReadSettingsFileResult(file);
        std::vector<LONG> ids;
        map.GetSettingsVec(&ids);
        EXPECT_EQ(ids, c.kept);
        // Has to stop the test on a mismatch, because First() is dereferenced below and needs at
        // least one issue.
        ASSERT_EQ(result.issues.size(), c.problems) << result.Message(file);
        // Rows that read whole end here: the rest looks at a first problem, which they do not
        // have.
        if (!c.first) {
            EXPECT_TRUE(result.ok());
            continue;
        }
        const Gen::FileIssue& first = *result.First();
        EXPECT_EQ(first.what, *c.first) << result.Message(file);
        EXPECT_EQ(first.line, c.line) << result.Message(file);
        EXPECT_EQ(first.record, c.record);
        EXPECT_EQ(first.field, c.field);
        EXPECT_EQ(first.value, c.value);
        EXPECT_NE(first.detail.find(c.detail), std::string::npos) << first.detail;
        // Holds for the mild rows too: a bad value or a repeated attribute counts as damage
        // although the three records are kept.
        EXPECT_TRUE(result.IsDamaged());
        // The empty, blank and plain text rows expect no line, so there is no place to compare for
        // them.
        if (first.line) {
            // The offset is where the line and column say.
            ASSERT_TRUE(first.offset && first.column);
            int line = 0, column = 0;
            // Counts anew in the bytes as written to the file. The parse changes its buffer in
            // place, so a place taken from the changed text would differ here.
            Gen::LineColumnAt(c.bytes, *first.offset, &line, &column);
            EXPECT_EQ(line, *first.line);
            EXPECT_EQ(column, *first.column);
        }
        // The check gives the same, with the count of records.
        const Lkp::SettingsFileCheck check = Lkp::CheckSettingsFile(file);
        // The count is of records kept, not of records in the file: with windowtype 7 in the third
        // record it is 2.
        EXPECT_EQ(check.records, c.kept.size());
        EXPECT_EQ(check.result.Message(file), result.Message(file));
        // With no record kept the format is eNone, except where a damaged record is the first
        // problem. In "windowtype 7 first" nothing is kept, yet the file was read as far as its
        // records, so eXml is due. Malformed and wrong-kind rows give eNone.
        EXPECT_EQ(check.format, c.kept.empty() && first.what != FileProblem::eDamagedRecord
                                    ? Lkp::ESettingsFormat::eNone
                                    : Lkp::ESettingsFormat::eXml);
    }
}

TEST(DamagedXml, EachDamageReadsTheSameWithARecordAPiece) {
    // Read a record at a time (platform/di/record_pieces.h), every case gives
    // what it gives read in one piece: the same records and the same report.
    lkptest::ScratchDir dir;
    // The same rows serve here, but their expected values are not used: one read is the measure
    // for the other.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file = dir.Write("settings.xml", c.bytes);
        // Two maps, so that the second read does not meet the ids of the first and report them as
        // duplicates.
        KCLkpSettingMap one, pieces;
        const Gen::FileResult oneResult = one.ReadSettingsFileResult(file);
        // Declared outside the block below, since the result is compared after the piece size has
        // gone out of scope.
        Gen::FileResult piecesResult;
        {
            // One byte is less than any record takes, so a piece closes after a single record. The
            // block limits this to one read: the first read of the next case must run without it.
            const DI::detail::ScopedPieceBytes aRecordAPiece(1);
            piecesResult = pieces.ReadSettingsFileResult(file);
        }
        std::vector<LONG> oneIds, piecesIds;
        one.GetSettingsVec(&oneIds);
        pieces.GetSettingsVec(&piecesIds);
        EXPECT_EQ(piecesIds, oneIds);
        // Must stop on a mismatch, as the loop uses indexes of the first list in the second.
        ASSERT_EQ(piecesResult.issues.size(), oneResult.issues.size());
        for (std::size_t i = 0; i < oneResult.issues.size(); ++i) {
            EXPECT_EQ(piecesResult.issues[i].Describe(), oneResult.issues[i].Describe());
            // Offsets must be those of the whole file. One counted from the start of a piece would
            // agree for the first records and drift for later ones.
            EXPECT_EQ(piecesResult.issues[i].offset, oneResult.issues[i].offset);
        }
    }
}

// What a misspelt or repeated attribute reads as: the misspelt one is not
// read (the field keeps its default), of a repeated one the first is read.
TEST(DamagedXml, MisspeltAndRepeatedAttributesReadAsTheRulesSay) {
    lkptest::ScratchDir dir;
    KCLkpSettingMap map;
    // One change in each record, the innermost made first: record 10 loses its windowname, record
    // 30 its tableid, and record 20 gets a second windowtype. The second value is 1 and the first
    // 2, so the type read tells which of them was taken.
    const std::string bytes = Changed("windowid=\"20\" windowtype=\"2\"",
                                      "windowid=\"20\" windowtype=\"2\" windowtype=\"1\"",
                                      Changed("tableid=\"default\"", "tablexd=\"default\"",
                                              Changed("windowname=\"A\"", "windownamx=\"A\"")));
    const Gen::FileResult result = map.ReadSettingsFileResult(dir.Write("settings.xml", bytes));
    ASSERT_EQ(result.issues.size(), 3u);
    EXPECT_EQ(map.GetWndSettings(10)->m_strWindowName, u"");
    // Docked is windowtype 2, the first of the two values; the second would have made it a window.
    EXPECT_EQ(map.GetWndSettings(20)->GetType(), Lkp::eDocked);
    const auto& tables = map.GetWndSettings(30)->m_mapTables;
    // Needed before begin() is dereferenced. The table is kept although its id was not read: it
    // goes under the empty key, with its column 0 and width 80 intact.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables.begin()->first, u"");
    EXPECT_EQ(tables.begin()->second.m_mapColumns.at(0).m_nWidth, 80);
    // In file order, each where its name begins.
    const std::string columns[] = {"windownamx", "windowtype", "tablexd"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result.issues[i].field, columns[i]);
        ASSERT_TRUE(result.issues[i].offset);
        // Compares the bytes at the offset with the attribute's name, so the offset must point at
        // the name itself and not at the value or the start of the tag.
        EXPECT_EQ(bytes.compare(*result.issues[i].offset, columns[i].size(), columns[i]), 0);
    }
}

// Neither a missing file nor a path that can't be read as a file counts as damage; the two are
// told apart by IsMissing and eNotReadable.
TEST(DamagedXml, MissingFileIsAFreshStartNotDamage) {
    lkptest::ScratchDir dir;
    KCLkpSettingMap map;
    const Gen::FileResult result = map.ReadSettingsFileResult(dir.path() / "none.xml");
    EXPECT_TRUE(result.IsMissing());
    EXPECT_FALSE(result.IsDamaged());
    EXPECT_EQ(map.Size(), 0u);
    // A folder exists but has no bytes to read, so this gives a problem where the path above gave
    // a missing file.
    const Gen::FileResult folder = map.ReadSettingsFileResult(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.First()->what, FileProblem::eNotReadable);
    EXPECT_FALSE(folder.IsDamaged());
}

}  // namespace
