// `show` and `convert` on settings files: the committed fixtures (an XML file
// written by the library, a legacy text file) and files that are not
// settings.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/gen/file_ops.h"
#include "platform/win32/desktop.h"
#include "tool_test_support.h"

namespace lkptool {
namespace {

using testing::FixturePath;
using testing::LineCount;
using testing::ParseJson;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::ScratchDir;
using testing::WriteFileBytes;
using testing::WriteOneRecord;

using testing::Contains;

// Common ground of the `show` and `convert` tests, and of some `render` ones. The tests run the
// tool through RunTool and judge it by its exit status, its standard output and its standard
// error. The scratch folder m_dir and CopyFixture are inherited. Most checks read a file back
// through `show --json` and compare parsed trees, so they depend on `show` reading correctly,
// which the first tests pin down against the fixtures.
class SettingsCommands : public testing::ToolFilesTest {
  protected:
    // A member rather than a local, so it exists before the body of each test starts and lasts
    // until that test's fixture object is destroyed. The test framework builds a fresh fixture for
    // every test, so nothing done to one desktop carries over to the next.
    win32sim::ScopedDesktop m_desktop;
};

// The windows of `show --json` output by id.
std::map<long long, boost::property_tree::ptree> WindowsById(
    const boost::property_tree::ptree& shown) {
    // Keyed by the signed id, which lets tests pick a window without relying on its place in the
    // list. Two windows with one id would fall together here, so the tests that check the size of
    // the map also notice a repeated id.
    std::map<long long, boost::property_tree::ptree> windows;
    for (const auto& item : shown.get_child("windows")) {
        // get<long long> throws if a window has no id or one that is not a number, and that fails
        // the calling test. The whole subtree of the window is copied, so the map stays usable
        // after the parsed tree is gone.
        windows[item.second.get<long long>("id")] = item.second;
    }
    return windows;
}

// Checks the text form against the committed XML fixture. The expected pieces are whole blocks
// with their line breaks, so they also fix the order of the lines and that nothing comes between
// them.
TEST_F(SettingsCommands, ShowListsEveryWindowOfAnXmlFile) {
    const auto run = RunTool({"show", "--tables", FixturePath("settings.xml").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    const std::string& out = run.out;
    EXPECT_TRUE(Contains(out, "(XML)"));
    EXPECT_TRUE(Contains(out, "Screen resolution: 1920 x 1080\n"));
    EXPECT_TRUE(Contains(out, "Saved windows: 4\n"));
    // The columns are listed by index with their position beside it, and the two can differ:
    // column 1 stands at position 2. A listing that mixed up index and position would still look
    // right for column 0, which is at position 0.
    EXPECT_TRUE(Contains(out,
                         "window 367282811 (0x15E44A7B) \"Main frame\"\n"
                         "  rectangle: (100, 80)-(1300, 880), 1200 x 800\n"
                         "  maximised: no\n"
                         "  table \"default\": 3 columns, 2 rows\n"
                         "    column 0: width 120, position 0, visible\n"
                         "    column 1: width 80, position 2, hidden\n"));
    EXPECT_TRUE(Contains(out, "    row 1: height 45, position 1, hidden\n"));
    // The hexadecimal form is the 32-bit two's complement of the id: 4294967296 - 12 = 4294967284,
    // which is 0xFFFFFFF4. The name is written out as UTF-8 bytes, so the check does not depend on
    // the encoding of the source.
    EXPECT_TRUE(
        Contains(out, "window -12 (0xFFFFFFF4) \"Fen\xc3\xaatre \xc2\xab options \xc2\xbb\""));
    EXPECT_TRUE(Contains(out,
                         "window 66000 (0x000101D0) \"Report\"\n"
                         "  rectangle: (0, 0)-(1920, 1040), 1920 x 1040\n"
                         "  maximised: yes\n"));
    // A docked pane has its own heading and a dock line instead of the maximised line. Its two
    // sizes are different in kind: size 1 keeps its fraction (0.25) while size 2 is a whole number
    // (300).
    EXPECT_TRUE(Contains(out,
                         "docked pane 4242 (0x00001092) \"Properties\"\n"
                         "  rectangle: (0, 0)-(300, 800), 300 x 800\n"
                         "  docked: yes, dock type 2, position 1 1, position 2 0, size 1 "
                         "0.25, size 2 300\n"));
    // Windows come in ascending id order.
    EXPECT_LT(out.find("window -12"), out.find("docked pane 4242"));
    // Comparing positions says something here because the checks above have already looked for
    // these headings. A heading that was not found would give npos, the largest value, and could
    // pass as the right-hand side of the comparison.
    EXPECT_LT(out.find("docked pane 4242"), out.find("window 66000"));

    // Without --tables the summary line of a table stays and its columns are left out. The first
    // check also guards the second, since an empty output would satisfy the absence of "column 0:"
    // by itself.
    const auto brief = RunTool({"show", FixturePath("settings.xml").string()});
    EXPECT_TRUE(Contains(brief.out, "table \"default\": 3 columns, 2 rows\n"));
    EXPECT_FALSE(Contains(brief.out, "column 0:"));
}

// Works on the parsed tree, so spacing and the order of members do not matter. A get without a
// default throws when the path is absent or the value does not convert, so a member dropped from
// the JSON ends the test at once.
TEST_F(SettingsCommands, ShowJsonCarriesEveryField) {
    const auto run = RunTool({"show", "--json", "--tables", FixturePath("settings.xml").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto tree = ParseJson(run.out);
    EXPECT_EQ(tree.get<std::string>("format"), "xml");
    EXPECT_EQ(tree.get<int>("resolution.width"), 1920);
    EXPECT_EQ(tree.get<int>("resolution.height"), 1080);
    const auto windows = WindowsById(tree);
    ASSERT_EQ(windows.size(), 4u);

    const auto& main = windows.at(367282811);
    EXPECT_EQ(main.get<std::string>("idHex"), "0x15E44A7B");
    EXPECT_EQ(main.get<std::string>("kind"), "window");
    EXPECT_EQ(main.get<std::string>("name"), "Main frame");
    EXPECT_EQ(main.get<int>("rect.width"), 1200);
    EXPECT_EQ(main.get<int>("rect.height"), 800);
    EXPECT_EQ(main.get<bool>("maximized"), false);
    // The elements of a JSON array are children with empty keys in the property tree, so they are
    // reached by position and the content is in `second`.
    const auto& table = main.get_child("tables").front().second;
    EXPECT_EQ(table.get<std::string>("id"), "default");
    EXPECT_EQ(table.get<int>("columns"), 3);
    // Collected first and compared as a whole, so the check covers the number of columns and their
    // order along with the values. The hidden column in the middle shows that hidden columns are
    // listed too.
    std::vector<std::pair<int, bool>> columns;
    for (const auto& c : table.get_child("columnLayouts")) {
        columns.emplace_back(c.second.get<int>("width"), c.second.get<bool>("visible"));
    }
    EXPECT_EQ(columns, (std::vector<std::pair<int, bool>>{{120, true}, {80, false}, {200, true}}));

    const auto& dock = windows.at(4242);
    EXPECT_EQ(dock.get<std::string>("kind"), "docked");
    EXPECT_EQ(dock.get<int>("windowType"), 2);
    // Comparing for equality is exact here: 0.25 is a power of two and is held without rounding in
    // both float and double.
    EXPECT_EQ(dock.get<double>("dock.size1"), 0.25);
    EXPECT_EQ(dock.get<int>("dock.size2"), 300);
    // The member is left out for a docked pane rather than written as false, so a reader of the
    // JSON has to test for it before using it.
    EXPECT_EQ(dock.count("maximized"), 0u);
    EXPECT_EQ(windows.at(-12).get<std::string>("name"), "Fen\xc3\xaatre \xc2\xab options \xc2\xbb");
    EXPECT_EQ(windows.at(66000).get<bool>("maximized"), true);
}

// A window of the monitor-aware class: every place it keeps, per desk, with
// its normal rectangle, maximised state, monitor and scale, in text and JSON.
TEST_F(SettingsCommands, ShowListsEveryPlaceOfAMonitorAwareWindow) {
    // The two scales differ so that a mix-up of monitors shows: 144 dpi is 144 * 100 / 96 = 150 %,
    // and 96 dpi is 100 %. The rectangles hold edges, not sizes, so the external monitor is 4480 -
    // 1920 = 2560 wide.
    const Lkp::MonitorRef laptop{{0, 0, 1920, 1080}, 144};
    const Lkp::MonitorRef external{{1920, 0, 4480, 1440}, 96};
    KCLkpMonitorPlacedSettings rec;
    rec.m_strWindowName = u"Editor";
    rec.m_rcWindow = {100, 50, 1300, 850};
    // Each place is stored under the desk it belongs to, here one monitor and then two. The order
    // of the two calls matters: the place remembered last is listed as desk 1, and swapping the
    // calls would turn both the text and the JSON expectations round.
    rec.Remember({laptop}, {{100, 50, 1300, 850}, false, laptop});
    rec.Remember({laptop, external}, {{2200, 200, 3400, 1000}, true, external});
    const auto file = WriteOneRecord(m_dir / "aware.xml", 5, rec);

    // The description of a desk with two monitors is long, and the expected text has it on a
    // single line, hence --wide.
    const auto text = RunTool({"show", "--wide", file.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(Contains(text.out,
                         "  places: 2 desks, the most recent first\n"
                         "    desk 1, 2 monitors: 1920 x 1080 at (0, 0), 150 %, and 2560 x 1440 at "
                         "(1920, 0), 100 %\n"
                         "      normal rectangle: (2200, 200)-(3400, 1000), 1200 x 800\n"
                         "      maximised: yes\n"
                         "      monitor: 2560 x 1440 at (1920, 0), 100 % (96 dpi)\n"
                         "    desk 2, 1 monitor: 1920 x 1080 at (0, 0), 150 %\n"
                         "      normal rectangle: (100, 50)-(1300, 850), 1200 x 800\n"
                         "      maximised: no\n"
                         "      monitor: 1920 x 1080 at (0, 0), 150 % (144 dpi)\n"))
        << text.out;

    const auto json = RunTool({"show", "--json", file.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto tree = ParseJson(json.out);
    const auto& window = tree.get_child("windows").front().second;
    const auto& places = window.get_child("places");
    // Has to be an ASSERT: the lines below take the first and the second place, which may only be
    // done once both are known to exist.
    ASSERT_EQ(places.size(), 2u);
    const auto& recent = places.front().second;
    EXPECT_EQ(recent.get_child("desk").size(), 2u);
    EXPECT_EQ(recent.get<int>("normal.left"), 2200);
    EXPECT_EQ(recent.get<int>("normal.width"), 1200);
    EXPECT_EQ(recent.get<bool>("maximized"), true);
    EXPECT_EQ(recent.get<int>("monitor.rect.left"), 1920);
    EXPECT_EQ(recent.get<int>("monitor.dpi"), 96);
    EXPECT_EQ(recent.get<int>("monitor.scale"), 100);
    // The one-monitor desk, remembered first. Its dpi of 144 is listed beside the derived scale of
    // 150, so the JSON carries both the stored number and the percentage.
    const auto& older = std::next(places.begin())->second;
    EXPECT_EQ(older.get<int>("monitor.dpi"), 144);
    EXPECT_EQ(older.get<int>("monitor.scale"), 150);
    EXPECT_EQ(older.get_child("desk").front().second.get<int>("rect.width"), 1920);
    // A plain window record has no places.
    const auto plain =
        ParseJson(RunTool({"show", "--json", FixturePath("settings.xml").string()}).out);
    // Being absent, not empty, is what is checked: count looks at the direct members of each
    // window. A plain record therefore differs from a monitor-aware one by the member itself.
    for (const auto& item : plain.get_child("windows")) EXPECT_EQ(item.second.count("places"), 0u);
}

// A snapped place, a fullscreen one, the visible-frame insets and the
// virtual desktop of a monitor-aware window, in text and JSON.
TEST_F(SettingsCommands, ShowListsSnappedAndFullscreenPlacesAndTheDesktop) {
    const Lkp::MonitorRef primary{{0, 0, 1920, 1080}, 96};
    const Lkp::MonitorRef right{{1920, 0, 3840, 1080}, 96};
    // The window rectangle is larger than what is seen of it. With the inset of 7 at left, right
    // and bottom the visible part runs from -7 + 7 = 0 to 967 - 7 = 960 across, the left half of a
    // 1920 wide monitor, and from 0 down to 1047 - 7 = 1040.
    KCLkpMonitorPlacedSettings rec;
    rec.m_strWindowName = u"Editor";
    rec.m_rcWindow = {-7, 0, 967, 1047};
    rec.m_rcWindowInset = {7, 0, 7, 7};
    // In text the last eight bytes are split after the second: {4B, 0} becomes "4B00" and the
    // other six become "000000000001". The nonzero byte at each end would reveal a wrong order or
    // a wrong split.
    rec.m_desktopId = Lkp::DesktopId{0x4C4B5001, 0x5644, 0x4553, {0x4B, 0, 0, 0, 0, 0, 0, 1}};
    // The fields not named keep their defaults. For this place that means no snapped rectangle and
    // no inset set by the test, which is what the later check for an absent "arranged" member
    // relies on.
    Lkp::Placement full{.m_rcNormal = {2100, 100, 2900, 700}, .m_monitor = right};
    full.m_bFullscreen = true;
    rec.Remember({primary, right}, full);
    Lkp::Placement snapped{.m_rcNormal = {200, 150, 900, 650}, .m_monitor = primary};
    snapped.m_rcInset = {7, 0, 7, 7};
    // The snapped rectangle is kept beside the normal one, not instead of it: (200, 150)-(900,
    // 650) is where the window goes back to after the snap. Remembered second, this place becomes
    // desk 1 in the listing.
    snapped.m_rcArranged = RECT{-7, 0, 967, 1047};
    rec.Remember({primary}, snapped);
    const auto file = WriteOneRecord(m_dir / "exact.xml", 5, rec);

    const auto text = RunTool({"show", "--wide", file.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    // The first line is the inset of the window's own rectangle, while the inset at the end
    // belongs to the place. They have equal values here but separate labels. The snapped width
    // includes the invisible frame: 967 - (-7) = 974.
    EXPECT_TRUE(Contains(text.out,
                         "  rectangle's visible frame inset: left 7, top 0, right 7, bottom 7\n"
                         "  virtual desktop: {4C4B5001-5644-4553-4B00-000000000001}\n"
                         "  places: 2 desks, the most recent first\n"
                         "    desk 1, 1 monitor: 1920 x 1080 at (0, 0), 100 %\n"
                         "      normal rectangle: (200, 150)-(900, 650), 700 x 500, from before "
                         "the snap\n"
                         "      snapped to: (-7, 0)-(967, 1047), 974 x 1047\n"
                         "      maximised: no\n"
                         "      visible frame inset: left 7, top 0, right 7, bottom 7\n"))
        << text.out;
    // Maximised and fullscreen are listed as separate states, so a fullscreen place reads
    // "maximised: no". The normal rectangle is marked as coming from before fullscreen, as the
    // other place has it for the snap.
    EXPECT_TRUE(Contains(text.out,
                         "      normal rectangle: (2100, 100)-(2900, 700), 800 x 600, from before "
                         "fullscreen\n"
                         "      maximised: no\n"
                         "      fullscreen: yes\n"))
        << text.out;

    const auto json = RunTool({"show", "--json", file.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto tree = ParseJson(json.out);
    const auto& window = tree.get_child("windows").front().second;
    EXPECT_EQ(window.get<std::string>("desktop"), "{4C4B5001-5644-4553-4B00-000000000001}");
    EXPECT_EQ(window.get<int>("rectInset.right"), 7);
    const auto& places = window.get_child("places");
    ASSERT_EQ(places.size(), 2u);
    const auto& first = places.front().second;
    // The JSON keeps the raw edge of -7 and adds the width of 974 to it; the inset is a member of
    // its own and has not been subtracted.
    EXPECT_EQ(first.get<int>("arranged.left"), -7);
    EXPECT_EQ(first.get<int>("arranged.width"), 974);
    EXPECT_EQ(first.get<int>("inset.bottom"), 7);
    EXPECT_EQ(first.get<bool>("fullscreen"), false);
    const auto& second = std::next(places.begin())->second;
    // The two optional facts are written differently. A place that is not snapped has no
    // "arranged" member at all, while "fullscreen" is there for both places: get<bool> on the
    // snapped one above would throw if false were left out.
    EXPECT_EQ(second.count("arranged"), 0u);
    EXPECT_EQ(second.get<bool>("fullscreen"), true);
}

// JSON has no infinity and no NaN: a docked pane's size1 that reads as one is
// null (docs/tool.md). 1e99 is beyond a float and reads as inf; 1e999 is
// beyond a double, does not parse, and reads as 0.
TEST_F(SettingsCommands, ShowJsonWritesNumbersItCannotHoldAsNull) {
    // The cases are made by editing the text of the sound fixture, so the one value is all that
    // differs. The ASSERT on the old text protects the loop, where replace would throw if the text
    // were not found.
    const std::string fixture = ReadFileBytes(FixturePath("settings.xml"));
    const std::string size1 = "<LKP_SIZE1>0.25</LKP_SIZE1>";
    ASSERT_NE(fixture.find(size1), std::string::npos);
    // The status is a matter of its own, apart from what the JSON shows. "-inf" and "nan" are
    // listed as null with status 0, whereas "1e99", also null, gives status 1 as "1e999" does.
    struct Case {
        const char* text;
        const char* json;  // as the JSON has it
        int status;
    } cases[] = {{"1e99", "null", 1},
                 {"-inf", "null", 0},
                 {"nan", "null", 0},
                 {"1e999", "0", 1},
                 {"0.5", "0.5", 0}};
    for (const Case& c : cases) {
        std::string bytes = fixture;
        // `bytes` is copied anew from the fixture for each case, so the text to replace is there
        // again every time.
        bytes.replace(bytes.find(size1), size1.size(),
                      std::string("<LKP_SIZE1>") + c.text + "</LKP_SIZE1>");
        const auto file = m_dir / "size1.xml";
        WriteFileBytes(file, bytes);
        const auto run = RunTool({"show", "--json", file.string()});
        EXPECT_EQ(run.status, c.status) << c.text << ": " << run.err;
        // Looks at the raw output because the parsed tree holds null as the plain text "null" and
        // could not tell it from a string. The comma at the end closes the value: without it an
        // expected "0" would also match the start of "0.25".
        EXPECT_TRUE(Contains(run.out, std::string("\"size1\": ") + c.json + ",")) << c.text << "\n"
                                                                                  << run.out;
        // A bare inf or nan is not valid JSON and would stop the parser, taking all the other
        // windows of the output with it.
        EXPECT_NO_THROW(ParseJson(run.out)) << c.text;
    }
}

// No desk is given on the command line, so the 1280 x 1024 screen expected here is the one the
// legacy file is read on. It decides which windows count as off screen, and so the rectangles
// checked below.
TEST_F(SettingsCommands, ShowReadsLegacyFilesOnTheirOwnScreen) {
    const auto run = RunTool({"show", "--json", "--tables", FixturePath("legacy.txt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto tree = ParseJson(run.out);
    EXPECT_EQ(tree.get<std::string>("format"), "legacy");
    EXPECT_EQ(tree.get<int>("resolution.width"), 1280);
    EXPECT_EQ(tree.get<int>("resolution.height"), 1024);
    const auto windows = WindowsById(tree);
    ASSERT_EQ(windows.size(), 3u);
    // Off the 1280 x 1024 screen: moved to (100, 100) with its size.
    const auto& off = windows.at(-12);
    // The file has this window at (-1100, 200), as the test of `convert` without --fit shows. The
    // correction replaces the corner and keeps the size of 600 x 400.
    EXPECT_EQ(off.get<int>("rect.left"), 100);
    EXPECT_EQ(off.get<int>("rect.top"), 100);
    EXPECT_EQ(off.get<int>("rect.width"), 600);
    EXPECT_EQ(off.get<int>("rect.height"), 400);
    // Maximised records keep their rectangle.
    EXPECT_EQ(windows.at(5).get<int>("rect.left"), 3000);
    // The left edge of 3000 lies beyond the 1280 wide screen, so it is the maximised state that
    // spares this record the move.
    EXPECT_EQ(windows.at(5).get<bool>("maximized"), true);
    const auto& table = windows.at(367282811).get_child("tables").front().second;
    EXPECT_EQ(table.get<int>("columns"), 2);
    EXPECT_EQ(table.get<int>("rows"), 1);
    // The last of the two columns stands at position 2, although two columns would fill positions
    // 0 and 1. The listing gives the position as it was read and does not limit it to the number
    // of columns.
    EXPECT_EQ(table.get_child("columnLayouts").back().second.get<int>("position"), 2);
}

// legacy-cut.txt is legacy.txt cut off inside its third record: the library
// reads two windows from it, as from a sound file of two windows.
TEST_F(SettingsCommands, CutOffLegacyFileIsListedAndReportedAsDamaged) {
    const std::string cut = FixturePath("legacy-cut.txt").string();
    // Ends in the middle of the parenthesis on purpose: the checks search for it as a part of the
    // message, so the rest of the sentence can change without touching the test.
    const std::string problem = "damaged legacy file: the file ends early at byte 128 (2 of the 3";

    // Status 1 and a useful listing go together here. The two windows that were read are on
    // standard output and the single line about the damage is on standard error, so a script can
    // still use the output.
    const auto text = RunTool({"show", cut});
    EXPECT_EQ(text.status, 1);
    // The expected text runs over the line break, so the damage has to be told directly below the
    // count that it makes incomplete.
    EXPECT_TRUE(Contains(text.out, "Saved windows: 2\nDamaged: the file ends early at byte 128"))
        << text.out;
    EXPECT_TRUE(Contains(text.out, "window 367282811"));
    EXPECT_EQ(LineCount(text.err), 1u) << text.err;
    EXPECT_TRUE(Contains(text.err, "layoutkeep: " + cut + ": " + problem)) << text.err;

    const auto json = RunTool({"show", "--json", cut});
    EXPECT_EQ(json.status, 1);
    const auto tree = ParseJson(json.out);
    // The "legacy" part sets what the file announces against what was read, 3 against 2, and gives
    // the byte where reading ended. The output parses as JSON despite status 1 because the error
    // line goes to the other stream.
    EXPECT_EQ(tree.get<int>("legacy.announced"), 3);
    EXPECT_EQ(tree.get<int>("legacy.read"), 2);
    EXPECT_FALSE(tree.get<bool>("legacy.complete"));
    EXPECT_EQ(tree.get<std::string>("legacy.problem"), "the file ends early");
    EXPECT_EQ(tree.get<int>("legacy.offset"), 128);
    EXPECT_EQ(tree.get_child("windows").size(), 2u);

    // The sound file says so too, and XML files carry no legacy part.
    const auto sound =
        ParseJson(RunTool({"show", "--json", FixturePath("legacy.txt").string()}).out);
    // "legacy" is present for a sound legacy file as well, with complete set to true. A reader
    // should therefore test `complete`, not the presence of the part, to find damage.
    EXPECT_TRUE(sound.get<bool>("legacy.complete"));
    EXPECT_EQ(sound.get<int>("legacy.read"), 3);
    const auto xml =
        ParseJson(RunTool({"show", "--json", FixturePath("settings.xml").string()}).out);
    EXPECT_EQ(xml.count("legacy"), 0u);
}

// Covers both ways to lose data: writing a shortened copy to a new file and overwriting the
// damaged file itself. The second would destroy what could still be recovered by hand.
TEST_F(SettingsCommands, ConvertRefusesADamagedLegacyFileUnlessForced) {
    const auto file = CopyFixture("legacy-cut.txt", "positions.txt");
    const std::string before = ReadFileBytes(file);
    const auto out = m_dir / "positions.xml";
    // The input is the same file in both rounds, and the checks after the loop hold for both: no
    // new file came into being, and the input still has its original bytes.
    for (const auto& target : {out, file}) {
        const auto run = RunTool({"convert", file.string(), target.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_TRUE(Contains(run.err, "damaged legacy file") && Contains(run.err, "--force"))
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ReadFileBytes(file), before);

    // --partial, the option's older name, does the same as --force.
    for (const char* force : {"--force", "--partial"}) {
        // Takes away the result of the round before, so the second option cannot pass on a file
        // the first one wrote. In the first round there is nothing to remove, which
        // std::filesystem::remove reports by returning false without an error.
        std::filesystem::remove(out);
        const auto run = RunTool({"convert", "--wide", force, file.string(), out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, "legacy text, 2 windows, damaged: the rest is dropped"))
            << run.out;
        const auto tree = ParseJson(RunTool({"show", "--json", out.string()}).out);
        EXPECT_EQ(tree.get<std::string>("format"), "xml");
        EXPECT_EQ(tree.get_child("windows").size(), 2u);
    }
}

TEST_F(SettingsCommands, FilesThatAreNotSettingsAreErrors) {
    // Made here rather than committed: one file with no bytes and one with blanks only. They get
    // different messages, so a reader can tell a file of zero size from one that has lost its
    // content.
    WriteFileBytes(m_dir / "empty.xml", "");
    WriteFileBytes(m_dir / "blank.xml", "  \n\t\n");
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {m_dir / "missing.xml", "cannot open"},
        {m_dir.path(), "folder"},
        {m_dir / "empty.xml", "is empty (0 bytes), not a settings file"},
        // In the words the library's reading result uses for it.
        {m_dir / "blank.xml", "holds only blanks, not a settings file"},
        {FixturePath("notes.txt"), "not a settings file"},
        {FixturePath("foreign.xml"), "not a settings file: line 2, column 1: XML of another kind"},
        {FixturePath("store-v2.dat"), "is a store file; use 'layoutkeep store dump'"},
    };
    // Each file goes through the three commands that read settings, so they have to agree on what
    // they refuse and in which words.
    for (const auto& [file, problem] : cases) {
        for (const char* command : {"show", "convert", "render"}) {
            std::vector<std::string> args = {command, file.string()};
            // The arguments have to be complete for each command. A run without its output
            // argument could fail on the command line instead, and the test would then not reach
            // the reading of the file.
            if (std::string(command) == "convert") args.push_back((m_dir / "out.xml").string());
            if (std::string(command) == "render") {
                args.insert(args.end(), {"-o", (m_dir / "out.svg").string()});
            }
            const auto run = RunTool(args);
            EXPECT_EQ(run.status, 1) << command << " " << file;
            EXPECT_TRUE(run.out.empty()) << command << " " << file;
            EXPECT_EQ(LineCount(run.err), 1u) << run.err;
            // The error starts with the tool's name and the path as it was given, so it still
            // makes sense when several runs write into one log. Together with the line count this
            // leaves no room for other output.
            EXPECT_TRUE(Contains(run.err, "layoutkeep: " + file.string() + ": ")) << run.err;
            EXPECT_TRUE(Contains(run.err, problem)) << run.err;
        }
    }
    // Checked once after all runs: a file left behind by one of them would still be there. The
    // output must not be created before the input is known to be a settings file.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.xml"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.svg"));
}

// The windows are compared with what `show` gives for the legacy file, and `show` has window -12
// already moved to (100, 100). That is why --fit is needed: without it the converted file would
// keep -1100 and the trees would differ.
TEST_F(SettingsCommands, ConvertWritesTheLegacySettingsAsXml) {
    const auto out = m_dir / "positions.xml";
    // --fit: the windows as an application reading the legacy file gets them.
    const auto run =
        RunTool({"convert", "--wide", "--fit", FixturePath("legacy.txt").string(), out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "legacy text, 3 windows")) << run.out;

    const auto before = RunTool({"show", "--json", "--tables", FixturePath("legacy.txt").string()});
    const auto after = RunTool({"show", "--json", "--tables", out.string()});
    ASSERT_EQ(after.status, 0) << after.err;
    auto treeBefore = ParseJson(before.out);
    auto treeAfter = ParseJson(after.out);
    EXPECT_EQ(treeAfter.get<std::string>("format"), "xml");
    // The converted file keeps the legacy file's screen resolution and windows.
    EXPECT_EQ(treeAfter.get_child("resolution"), treeBefore.get_child("resolution"));
    // Equality of property trees goes down through all levels and counts the order of children.
    // One comparison thus covers every listed field of each window, with the column and row
    // layouts that --tables adds to both sides.
    EXPECT_EQ(treeAfter.get_child("windows"), treeBefore.get_child("windows"));
}

// Input and output are one path, so the input has to be read fully before the output replaces it.
// The name still ends in .txt afterwards and is listed as XML, so the format is told by the
// content and not by the extension.
TEST_F(SettingsCommands, ConvertInPlaceReplacesALegacyFile) {
    const auto file = CopyFixture("legacy.txt", "positions.txt");
    // Has to be taken before the conversion, since the legacy file no longer exists afterwards.
    const auto expected = ParseJson(RunTool({"show", "--json", file.string()}).out);
    ASSERT_EQ(RunTool({"convert", "--fit", file.string(), file.string()}).status, 0);
    const auto tree = ParseJson(RunTool({"show", "--json", file.string()}).out);
    EXPECT_EQ(tree.get<std::string>("format"), "xml");
    EXPECT_EQ(tree.get_child("windows"), expected.get_child("windows"));
}

// "-" as an output is standard output, which then holds only the file; the
// report goes to standard error. No file named "-" is made.
TEST_F(SettingsCommands, DashAsOutputIsStandardOutput) {
    const auto here = std::filesystem::current_path();
    // A file named "-" would be created in the working directory, so that is moved into the
    // scratch folder for the two runs. The setting holds for the whole process, which is why it is
    // put back before the first ASSERT: an early return would leave later tests in a folder that
    // is no longer theirs.
    std::filesystem::current_path(m_dir.path());
    const auto converted =
        RunTool({"convert", "--wide", FixturePath("settings.xml").string(), "-"});
    const auto rendered = RunTool({"render", FixturePath("settings.xml").string(), "-o", "-"});
    const bool madeDash = std::filesystem::exists(m_dir / "-");
    std::filesystem::current_path(here);
    EXPECT_FALSE(madeDash);

    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_TRUE(Contains(converted.err, "to standard output (XML)")) << converted.err;
    // The captured output is stored as a file and listed again. The windows and the resolution
    // must equal those of the source, so a report line mixed into the output or a cut at its end
    // would be noticed.
    WriteFileBytes(m_dir / "copy.xml", converted.out);
    const auto original = ParseJson(
        RunTool({"show", "--json", "--tables", FixturePath("settings.xml").string()}).out);
    const auto copy =
        ParseJson(RunTool({"show", "--json", "--tables", (m_dir / "copy.xml").string()}).out);
    EXPECT_EQ(copy.get_child("windows"), original.get_child("windows"));
    EXPECT_EQ(copy.get_child("resolution"), original.get_child("resolution"));

    ASSERT_EQ(rendered.status, 0) << rendered.err;
    pugi::xml_document svg;
    EXPECT_TRUE(svg.load_string(rendered.out.c_str()));
    EXPECT_FALSE(svg.child("svg").empty());
    EXPECT_TRUE(Contains(rendered.err, "Picture written to standard output")) << rendered.err;
    // The list of windows that accompanies the picture moves to standard error as well, so that
    // standard output holds just the picture.
    EXPECT_TRUE(Contains(rendered.err, "Main frame")) << rendered.err;
}

// An existing output survives a conversion that fails at its last step, and a path in a folder
// that does not exist is an error that does not create the folder.
TEST_F(SettingsCommands, ConvertFailureLeavesOutputAsItWas) {
    const auto out = m_dir / "out.xml";
    WriteFileBytes(out, "previous content");
    {
        // The library's writer replaces the file in one step; a failing
        // rename must be reported, with the old file left alone.
        Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Rename, 1);
        // Puts the failing operations in place until the end of the block. The inner braces
        // matter: the second half of the test has to run with the normal file operations, or its
        // failure would prove nothing about the folder.
        Gen::ScopedFileOps use(&failing);
        const auto run = RunTool({"convert", FixturePath("settings.xml").string(), out.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_TRUE(Contains(run.err, out.string())) << run.err;
        // Confirms that the prepared failure did take place. Without it, status 1 could come from
        // some earlier error and the rename would not have been tested.
        EXPECT_TRUE(failing.Failed());
    }
    EXPECT_EQ(ReadFileBytes(out), "previous content");

    const auto intoMissingFolder = m_dir / "no" / "such" / "folder.xml";
    const auto run =
        RunTool({"convert", FixturePath("settings.xml").string(), intoMissingFolder.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(intoMissingFolder));
}

// Each command reads its input once and hands the bytes to the library's
// readers (the legacy path used to open the file seven times for `show`).
TEST_F(SettingsCommands, EachInputIsReadOnce) {
    // A sound XML file, a sound legacy file and a cut one take different ways through the readers,
    // and a damaged file tempts the code to open it again to describe the damage.
    for (const char* name : {"settings.xml", "legacy.txt", "legacy-cut.txt"}) {
        const auto file = CopyFixture(name);
        const std::vector<std::vector<std::string>> commands = {
            {"show", file.string()},
            {"show", "--json", "--tables", file.string()},
            {"render", file.string(), "-o", (m_dir / "desk.svg").string()},
            {"convert", "--force", file.string(), (m_dir / "out.xml").string()},
        };
        for (const auto& args : commands) {
            int status = -1;
            // Counts the opens of the input alone, so writing desk.svg or out.xml does not add to
            // the number.
            const int opens = testing::CountOpens(file, [&] { status = RunTool(args).status; });
            // Status 2 is what a wrong command line gives, as the test with a bad --monitor shows.
            // Both 0 and 1 are accepted, since listing or drawing the cut file succeeds with
            // status 1.
            EXPECT_NE(status, 2) << args.front() << " " << name;
            EXPECT_EQ(opens, 1) << args.front() << " " << name;
        }
        // The same through the file seam, which every read of the library goes through.
        Gen::FailingFileOps counting;
        // `show` is the right command for this second count because it writes no file: the number
        // covers opens through the seam without regard to a path, and an output file would add to
        // it.
        Gen::ScopedFileOps use(&counting);
        RunTool({"show", "--tables", file.string()});
        EXPECT_EQ(counting.Calls(Gen::FailingFileOps::Kind::Open), 1) << name;
    }
}

TEST_F(SettingsCommands, AFailedWriteOfThePictureNamesTheReason) {
    const auto svg = m_dir / "desk.svg";
    // Makes writing fail with a chosen error number, so the test can expect that reason in the
    // message. ENOSPC reads "No space left on device" in the system's words, and those must reach
    // the user and not be reduced to a general failure.
    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Write, 1, ENOSPC);
    Gen::ScopedFileOps use(&failing);
    const auto run = RunTool({"render", FixturePath("settings.xml").string(), "-o", svg.string()});
    EXPECT_EQ(run.status, 1);
    // The line "Picture written to" and the list of windows may only appear once the picture is
    // really there, so a failed run leaves standard output empty.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_TRUE(Contains(run.err, "layoutkeep: " + svg.string() + ": cannot write the picture: "))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "(No space left on device)")) << run.err;
    // No partly written picture may stay behind, since a later step could take it for a complete
    // one.
    EXPECT_FALSE(std::filesystem::exists(svg));
}

// The left of window -12 in a converted file.
LONG LeftOfWindowTwelve(const std::filesystem::path& file) {
    // Reads the place through `show`, which lists a window of an XML file where the file has it,
    // even off screen. That makes it fit to tell -1100 from 100 after a conversion.
    const auto tree = ParseJson(RunTool({"show", "--json", file.string()}).out);
    return WindowsById(tree).at(-12).get<LONG>("rect.left");
}

// The off-screen correction of a legacy file moves windows that lie on no
// monitor of the desk it is read on. convert never does so unasked: it says
// which windows those are and keeps their places, --fit moves them as the
// correction does, and --monitor gives the desk the file came from.
TEST_F(SettingsCommands, ConvertReportsWindowsMovedOnScreenAndTakesTheDesk) {
    // All runs of this test write to this one path, each replacing the result of the one before,
    // so every result is checked before the next conversion starts.
    const auto out = m_dir / "positions.xml";
    const auto asSaved =
        RunTool({"convert", "--wide", FixturePath("legacy.txt").string(), out.string()});
    ASSERT_EQ(asSaved.status, 0) << asSaved.err;
    // Status 0 although a window is off screen: keeping the saved place is the normal outcome and
    // the report is information. The text gives the position and size, so the user can decide
    // between --fit and --monitor without opening the file.
    EXPECT_TRUE(Contains(asSaved.out,
                         "1 window lies on no monitor of the desk it was read on (one monitor "
                         "1280 x 1024) and keeps its place as the file has it (an application "
                         "opens it at (100, 100) while no monitor is there); --fit moves it to "
                         "(100, 100) instead, --monitor gives the desk the file came from:\n"
                         "  window -12 (0xFFFFFFF4) (no name): at (-1100, 200), 600 x 400\n"))
        << asSaved.out;
    EXPECT_EQ(LeftOfWindowTwelve(out), -1100);

    const auto moved =
        RunTool({"convert", "--wide", "--fit", FixturePath("legacy.txt").string(), out.string()});
    ASSERT_EQ(moved.status, 0) << moved.err;
    // The same window with --fit. The report now gives both corners, because the old one is no
    // longer in the converted file and could not be found there again.
    EXPECT_TRUE(Contains(moved.out,
                         "1 window lies on no monitor of the desk it was read on (one monitor "
                         "1280 x 1024) and was moved to (100, 100); --monitor gives the desk the "
                         "file came from:\n"
                         "  window -12 (0xFFFFFFF4) (no name): from (-1100, 200) to (100, 100), "
                         "600 x 400\n"))
        << moved.out;
    EXPECT_EQ(LeftOfWindowTwelve(out), 100);

    // The second monitor is 1280 wide and starts at x = -1280, so it covers -1280 to 0. The window
    // at -1100 to -500 across and 200 to 600 down lies wholly on it, and no correction is due.
    const auto kept = RunTool({"convert", FixturePath("legacy.txt").string(), out.string(),
                               "--monitor", "1280x1024", "--monitor", "1280x1024-1280+0"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_FALSE(Contains(kept.out, "moved")) << kept.out;
    const auto tree = ParseJson(RunTool({"show", "--json", out.string()}).out);
    // The resolution stays that of a single monitor, 1280, and does not become the 2560 that both
    // span together.
    EXPECT_EQ(tree.get<int>("resolution.width"), 1280);
    EXPECT_EQ(WindowsById(tree).at(-12).get<int>("rect.left"), -1100);

    // "1280" has no height, so it is no monitor at all. That is an error of the command line with
    // status 2, apart from status 1 for files that cannot be used.
    const auto bad =
        RunTool({"convert", FixturePath("legacy.txt").string(), out.string(), "--monitor", "1280"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(LineCount(bad.err), 1u) << bad.err;
}

// An output that is not a regular file the user may write is never replaced
// by one: a FIFO, a device, a folder and a read-only file stay as they are.
TEST_F(SettingsCommands, OutputsThatAreNotWritableFilesAreLeftAlone) {
    const auto fifo = m_dir / "pipe";
    // ASSERT, because without the FIFO the case would test an ordinary new file. Opening a FIFO
    // for writing normally waits for a reader, and there is none here, so the tool has to decide
    // by the type of the path before it opens it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto readOnly = m_dir / "read-only.xml";
    WriteFileBytes(readOnly, "previous content");
    // Replaces the whole mode, leaving read permission for the owner and nothing else. It comes
    // after the content has been written, since the file can no longer be opened for writing in
    // the usual way.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    const auto link = m_dir / "link.xml";
    // Leads to the read-only file, so the tool must judge what the link points to while naming the
    // link in its message. Replacing the link by a new file would get round the protection of its
    // target.
    std::filesystem::create_symlink(readOnly, link);
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {fifo, "is a FIFO, not a regular file; it is not replaced, nothing written"},
        {"/dev/null",
         "is a character device, not a regular file; it is not replaced, nothing written"},
        {m_dir.path(), "is a folder; nothing written"},
        {readOnly, "is read-only; left as it is, nothing written"},
        {link, "is read-only; left as it is, nothing written"},
    };
    for (const auto& [target, problem] : cases) {
        // symlink_status looks at the path itself and does not follow a link. A link replaced by a
        // regular file would therefore show as a changed type after the run, which a plain status
        // call would hide.
        const auto type = std::filesystem::symlink_status(target).type();
        const std::vector<std::vector<std::string>> commands = {
            {"convert", FixturePath("settings.xml").string(), target.string()},
            {"render", FixturePath("settings.xml").string(), "-o", target.string()},
        };
        for (const auto& args : commands) {
            const auto run = RunTool(args);
            EXPECT_EQ(run.status, 1) << args.front() << " " << target;
            EXPECT_TRUE(run.out.empty()) << run.out;
            // Compares the whole of standard error, not a part of it, so `convert` and `render`
            // have to use exactly the same words for each target.
            EXPECT_EQ(run.err, "layoutkeep: " + target.string() + ": " + problem + "\n");
            EXPECT_EQ(std::filesystem::symlink_status(target).type(), type) << target;
        }
    }
    // The last two targets both end at this file, one directly and one through the link, so its
    // content is checked after all attempts.
    EXPECT_EQ(ReadFileBytes(readOnly), "previous content");
}

// Damaged XML settings files: each is an error that names the file, the line,
// the column and the problem. A file that read in part (the records before an
// unknown window type, values read as 0) is listed and drawn as read, still
// with status 1; a file that did not parse lists nothing.
TEST_F(SettingsCommands, DamagedXmlFilesSayWhereAndWhat) {
    const std::string whole = ReadFileBytes(FixturePath("settings.xml"));
    // Writes the bytes to the scratch folder and returns the path, which lets the table below
    // create its files in place while it is being built.
    auto variant = [&](const std::string& name, std::string bytes) {
        WriteFileBytes(m_dir / name, bytes);
        return m_dir / name;
    };
    // Changes the first match only, which is why the expected messages for these variants name
    // record 0. If the fixture no longer held the text, replace would throw, and the test could
    // not go on with an unchanged file.
    auto replaced = [&](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // `listed` separates two outcomes that look alike: 0 means the file was read in part but with
    // no window before the stop, so there is an empty listing and a picture; -1 means that nothing
    // is listed and nothing is drawn.
    struct Case {
        std::filesystem::path file;
        std::string problem;  // the start of what follows "layoutkeep: FILE: "
        int listed;           // windows listed; -1 when nothing is
    };
    // Two kinds of damage keep different amounts. An unknown window type ends the reading, so a 7
    // in the third record leaves 2 windows. A bad value costs only itself: it is read as 0 or
    // false and all 4 windows stay.
    const std::vector<Case> cases = {
        {FixturePath("damaged.xml"), "line 27, column 2: malformed XML, the file ends early: ", -1},
        {variant("cut-40.xml", whole.substr(0, 40)),
         "line 2, column 2: malformed XML, the file ends early: ", -1},
        {variant("cut-1000.xml", whole.substr(0, 1000)),
         "line 36, column 14: malformed XML, the file ends early: ", -1},
        {variant("cut-3000.xml", whole.substr(0, 3000)), "line 98, column 6: malformed XML: ", -1},
        {FixturePath("windowtype-7.xml"),
         "damaged settings file: line 30, column 45, record 0, windowtype \"7\": windowtype 7 is "
         "not a window type (0, 1 or 2): reading stops here, 0 records before it kept; ",
         0},
        {FixturePath("windowtype-7-third.xml"),
         "damaged settings file: line 53, column 47, record 2, windowtype \"7\": ", 2},
        {FixturePath("bad-value.xml"),
         "damaged settings file: line 64, column 7, record 3, LKP_LEFT \"abc\": not a whole "
         "number, read as 0; ",
         4},
        {variant("out-of-range.xml", replaced(whole, ">200<", ">99999999999<")),
         "damaged settings file: line 33, column 7, record 0, LKP_TOP \"99999999999\": out of "
         "range (a signed 32-bit number is due), read as 0; ",
         4},
        {variant("not-a-flag.xml", replaced(whole, ">false<", ">yes<")),
         "damaged settings file: line 36, column 7, record 0, LKP_MAXIMIZED \"yes\": not a flag "
         "(true, false, 1 or 0), read as false; ",
         4},
        {variant("empty.xml", ""), "is empty (0 bytes), not a settings file", -1},
        {FixturePath("foreign.xml"),
         "not a settings file: line 2, column 1: XML of another kind: its root is <svg>, not "
         "<DI_COMPONENTS>",
         -1},
        {FixturePath("doctype.xml"),
         "not a settings file: line 2, column 11: a DOCTYPE declaration is refused: component "
         "files never have one",
         -1},
    };
    const auto svg = m_dir / "desk.svg";
    const auto out = m_dir / "out.xml";
    for (const Case& c : cases) {
        const std::string head = "layoutkeep: " + c.file.string() + ": " + c.problem;
        const auto show = RunTool({"show", c.file.string()});
        EXPECT_EQ(show.status, 1) << c.file;
        EXPECT_EQ(LineCount(show.err), 1u) << show.err;
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this tests that the message begins with `head`. What follows is left open, such as the
        // parser's own words.
        EXPECT_EQ(show.err.rfind(head, 0), 0u) << show.err;
        if (c.listed < 0) {
            EXPECT_TRUE(show.out.empty()) << show.out;
        } else {
            EXPECT_TRUE(Contains(show.err,
                                 "; the windows read are listed, and 'layoutkeep convert --force' "
                                 "writes them as a sound file\n"))
                << show.err;
            EXPECT_TRUE(Contains(show.out, "Saved windows: " + std::to_string(c.listed) +
                                               "\nDamaged: " + c.problem.substr(23, 20)))
                << show.out;
            const auto json = ParseJson(RunTool({"show", "--json", c.file.string()}).out);
            EXPECT_EQ(json.get_child("windows").size(), static_cast<std::size_t>(c.listed));
            // At least one and not exactly one: the error line on standard error is single, while
            // the JSON may list more than one problem for a file.
            EXPECT_GE(json.get_child("problems").size(), 1u);
        }

        const auto render = RunTool({"render", c.file.string(), "-o", svg.string()});
        EXPECT_EQ(render.status, 1) << c.file;
        EXPECT_EQ(LineCount(render.err), 1u) << render.err;
        EXPECT_EQ(render.err.rfind(head, 0), 0u) << render.err;
        // The picture exists exactly when windows could be listed, and that includes the case with
        // 0 windows. Status 1 alone therefore does not tell whether a picture was written.
        EXPECT_EQ(std::filesystem::exists(svg), c.listed >= 0) << c.file;
        // Clears the way for the next case, where a picture left over from this one would be taken
        // for its result.
        std::filesystem::remove(svg);

        // Unlike the other two commands, `convert` without --force writes nothing for either kind
        // of damage, since its output would pass for a complete settings file.
        const auto convert = RunTool({"convert", c.file.string(), out.string()});
        EXPECT_EQ(convert.status, 1) << c.file;
        EXPECT_EQ(LineCount(convert.err), 1u) << convert.err;
        EXPECT_EQ(convert.err.rfind(head, 0), 0u) << convert.err;
        EXPECT_TRUE(convert.out.empty()) << convert.out;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.file;
    }
}

// convert refuses to replace a damaged file with what could be read of it;
// with --force it first keeps the damaged file beside it, byte for byte,
// under a name that no earlier kept file has.
TEST_F(SettingsCommands, ConvertInPlaceKeepsADamagedFileBesideIt) {
    // One damaged file of each format, and both have two windows that can be read, so the same
    // counts hold for the two rounds.
    for (const char* fixture : {"windowtype-7-third.xml", "legacy-cut.txt"}) {
        // A folder for each round in place of the shared one: the counts of entries below start
        // from an empty folder, and kept files of the first round would shift the names in the
        // second.
        ScratchDir dir;
        const auto file = testing::CopyFixture(dir, fixture, "positions");
        const std::string before = ReadFileBytes(file);

        const auto refused = RunTool({"convert", file.string(), file.string()});
        EXPECT_EQ(refused.status, 1) << fixture;
        EXPECT_TRUE(Contains(refused.err, "nothing written (--force")) << refused.err;
        EXPECT_EQ(ReadFileBytes(file), before);
        // Just the input is in the folder, so the refusal has left neither a kept copy nor a
        // temporary file.
        EXPECT_EQ(dir.EntryCount(), 1u);

        // Takes the first name for a kept file in advance, so the tool has to move on to the next
        // one, "positions.damaged.1". Overwriting would destroy what may be the last copy of an
        // earlier damaged file.
        WriteFileBytes(dir / "positions.damaged", "an earlier kept file");
        const auto forced = RunTool({"convert", "--wide", "--force", file.string(), file.string()});
        ASSERT_EQ(forced.status, 0) << forced.err;
        const auto kept = dir / "positions.damaged.1";
        EXPECT_TRUE(Contains(forced.out, "The damaged file is kept as " + kept.string() + "\n"))
            << forced.out;
        // The kept copy equals the bytes taken before any run, and the earlier kept file has its
        // own content still. Both are needed to show that nothing was lost on the way.
        EXPECT_EQ(ReadFileBytes(kept), before);
        EXPECT_EQ(ReadFileBytes(dir / "positions.damaged"), "an earlier kept file");
        const auto shown = RunTool({"show", "--json", file.string()});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(ParseJson(shown.out).get_child("windows").size(), 2u);

        // The file now reads whole: converting it again keeps nothing more.
        ASSERT_EQ(RunTool({"convert", "--force", file.string(), file.string()}).status, 0);
        // The three entries are positions, positions.damaged and positions.damaged.1. Since
        // --force keeps a copy for damaged input and the input is sound by now, the repeated run
        // adds none.
        EXPECT_EQ(dir.EntryCount(), 3u);
    }
}

}  // namespace
}  // namespace lkptool
