// The small text pieces of the tool: number parsing, id text, desktop layout
// syntax, SVG escaping and the console table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "tool_test_support.h"
#include "tools/desktop_layout.h"
#include "tools/number_text.h"
#include "tools/svg_picture.h"
#include "tools/text_table.h"

namespace lkptool {
namespace {

// The whole text must be a number: no sign, blank or trailing letter, though strtoul would accept
// several of these. Values past 32 bits are refused rather than wrapped or capped, so 4294967295
// parses and 4294967296 does not.
TEST(NumberText, ParsesUnsigned32BitNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<ULONG> value;
    };
    const Case cases[] = {
        {"0", 0u},
        {"4294967295", 0xFFFFFFFFu},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"0x1f", 0x1Fu},
        {"4294967296", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"0x", std::nullopt},
        {" 1", std::nullopt},
        {"0x100000000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseUlong(c.text), c.value) << c.text;
}

// The hexadecimal part is the same 32 bits read as unsigned and padded to eight digits, so -1
// shows as 0xFFFFFFFF and 66105 as 0x00010239.
TEST(NumberText, IdsShowSignedDecimalAndTheirBits) {
    EXPECT_EQ(IdText(-1), "-1 (0xFFFFFFFF)");
    EXPECT_EQ(IdText(66105), "66105 (0x00010239)");
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(IdText(-2147483647 - 1), "-2147483648 (0x80000000)");
}

TEST(NumberText, RectangleSizeDoesNotOverflow) {
    // The widest rectangle a 32-bit LONG can describe: 2147483647 - (-2147483648) = 4294967295,
    // which needs a 64-bit result.
    const RECT wide{-2147483647 - 1, 0, 2147483647, 10};
    EXPECT_EQ(RectWidth(wide), 4294967295LL);
    EXPECT_EQ(RectText({10, 20, 410, 320}), "(10, 20)-(410, 320), 400 x 300");
}

// The syntax is width x height in either case of the letter, then an optional origin whose two
// numbers both carry a sign. In "1280x1024-1280+0" the minus belongs to the origin's x, giving
// (-1280, 0). One offset without the other is refused, and so is a zero or far too large size.
TEST(DesktopLayout, MonitorSyntax) {
    struct Case {
        const char* text;
        bool ok;
        LONG width, height;
        // Empty when the text gives no position; LayOutMonitors then chooses one.
        std::optional<POINT> origin;
    };
    const Case cases[] = {
        {"1920x1080", true, 1920, 1080, std::nullopt},
        {"1280x1024-1280+0", true, 1280, 1024, POINT{-1280, 0}},
        {"800X600+1920-600", true, 800, 600, POINT{1920, -600}},
        {"0x1080", false, 0, 0, std::nullopt},
        {"1920x", false, 0, 0, std::nullopt},
        {"1920x1080+5", false, 0, 0, std::nullopt},
        {"1920x1080+5+5junk", false, 0, 0, std::nullopt},
        {"-1920x1080", false, 0, 0, std::nullopt},
        {"200000x100", false, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto spec = ParseMonitorSpec(c.text);
        // ASSERT ends the test on a mismatch, so spec is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(spec.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(spec->width, c.width) << c.text;
        EXPECT_EQ(spec->height, c.height) << c.text;
        EXPECT_EQ(spec->origin.has_value(), c.origin.has_value()) << c.text;
        if (c.origin) {
            EXPECT_EQ(*spec->origin, *c.origin) << c.text;
        }
    }
}

// A given origin is kept as it stands. The third monitor has none and starts at the right edge of
// its predecessor in the list, x = 0, not at the first monitor's edge, 1920.
TEST(DesktopLayout, UnplacedMonitorsLineUpToTheRight) {
    const auto rects = LayOutMonitors(
        {{1920, 1080, std::nullopt}, {1280, 1024, POINT{-1280, 0}}, {1024, 768, std::nullopt}});
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (RECT{0, 0, 1920, 1080}));
    EXPECT_EQ(rects[1], (RECT{-1280, 0, 0, 1024}));
    EXPECT_EQ(rects[2], (RECT{0, 0, 1024, 768}));  // right of the monitor before it
}

// A bare edge name means a bar 40 thick: "bottom" starts at 1080 - 40 = 1040 and "right" at 1920 -
// 40 = 1880. A number after the colon replaces the 40 and may not be zero. An explicit rectangle
// needs its origin, unlike a monitor, whose origin is optional.
TEST(DesktopLayout, TaskbarEdgesAndRectangles) {
    const RECT primary{0, 0, 1920, 1080};
    struct Case {
        const char* text;
        std::optional<RECT> rect;
    };
    const Case cases[] = {
        {"bottom", RECT{0, 1040, 1920, 1080}},
        {"top:30", RECT{0, 0, 1920, 30}},
        {"left:60", RECT{0, 0, 60, 1080}},
        {"right", RECT{1880, 0, 1920, 1080}},
        {"1920x48+0+1032", RECT{0, 1032, 1920, 1080}},
        {"bottom:0", std::nullopt},
        {"middle", std::nullopt},
        {"1920x48", std::nullopt},
        {"bottomx", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto spec = ParseTaskbarSpec(c.text);
        ASSERT_EQ(spec.has_value(), c.rect.has_value()) << c.text;
        if (spec) {
            // The spec alone has no position for an edge name; it becomes a rectangle only against
            // the primary monitor.
            EXPECT_EQ(TaskbarRect(*spec, primary), *c.rect) << c.text;
        }
    }
}

TEST(SvgPicture, HostileTextStaysWellFormed) {
    SvgPicture svg({-1280, 0, 1920, 1080}, 800);
    svg.AddStyle(".monitor { fill: #eee; } a > b { }");
    const std::u16string hostile = std::u16string(u"<&>\"' ") + char16_t{0x01} + char16_t{0xD800} +
                                   char16_t{0xFFFF} + u"\U0001F600]]>";
    svg.AddRect({-1280, 0, 0, 1024}, "monitor", hostile);
    svg.AddText({-1200, 40}, hostile, "label", svg.LabelSize());
    svg.AddLine({0, 0}, {10, 10}, "mark");

    pugi::xml_document doc;
    const std::string xml = svg.Render();
    // Parsing the result back tests escaping without fixing which escapes are used: the parser
    // must accept the file and return the original text.
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << "\n" << xml;
    const pugi::xml_node root = doc.child("svg");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
    // Each of the three forbidden characters comes back as U+FFFD (EF BF BD); markup characters
    // and the emoji are unchanged.
    const std::string expected = "<&>\"' \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xf0\x9f\x98\x80]]>";
    EXPECT_EQ(root.child("text").text().get(), expected);
    EXPECT_EQ(root.child("rect").child("title").text().get(), expected);
    // Shapes keep desktop coordinates, negative ones included; the 800 passed to the constructor
    // does not scale them. The width is 0 - (-1280) = 1280.
    EXPECT_EQ(root.child("rect").attribute("x").as_int(), -1280);
    EXPECT_EQ(root.child("rect").attribute("width").as_int(), 1280);
}

TEST(SvgPicture, ShapesGroupsAndGrownArea) {
    SvgPicture svg({0, 0, 1000, 500}, 1000);
    svg.BeginGroup("row");
    svg.AddCircle({10, 20}, 7.5, "badge", u"a < b");
    svg.AddText({10, 25}, u"1", "number", 9, TextAnchor::kMiddle);
    svg.BeginGroup("inner");
    svg.AddPolygon({{0, 0}, {4, 2}, {0, 4}}, "head");
    // Two points enclose no area; the polygon is expected to be dropped, which the next_sibling
    // check below confirms.
    svg.AddPolygon({{0, 0}, {4, 2}}, "too-few");
    // Left open: Render closes both groups.
    svg.Include({-200, 0, 1000, 900});

    pugi::xml_document doc;
    const std::string xml = svg.Render();
    ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
    const pugi::xml_node root = doc.child("svg");
    const pugi::xml_node row = root.child("g");
    EXPECT_STREQ(row.attribute("class").value(), "row");
    EXPECT_EQ(row.child("circle").attribute("r").as_double(), 7.5);
    EXPECT_STREQ(row.child("circle").child("title").text().get(), "a < b");
    EXPECT_STREQ(row.child("text").attribute("text-anchor").value(), "middle");
    const pugi::xml_node inner = row.child("g");
    EXPECT_STREQ(inner.child("polygon").attribute("points").value(), "0,0 4,2 0,4");
    EXPECT_FALSE(inner.child("polygon").next_sibling("polygon"));
    // The view box holds the grown area (plus a margin) on every side.
    double x = 0, y = 0, width = 0, height = 0;
    // Fewer than four numbers would leave zeros in the variables and make the comparisons below
    // meaningless.
    ASSERT_EQ(
        std::sscanf(root.attribute("viewBox").value(), "%lf %lf %lf %lf", &x, &y, &width, &height),
        4);
    EXPECT_LT(x, -200);
    EXPECT_LE(y, 0);
    EXPECT_GT(x + width, 1000);
    EXPECT_GT(y + height, 900);
}

// Widths are compared as multiples of one narrow character, so the test does not depend on the
// exact factor. Two CJK letters count as four, and two letters at size 20 equal four at size 10.
TEST(SvgPicture, MonospaceWidthCountsWideCharactersTwice) {
    const double one = MonospaceTextWidth(u"a", 10);
    EXPECT_GT(one, 5.0);
    EXPECT_DOUBLE_EQ(MonospaceTextWidth(u"", 10), 0.0);
    EXPECT_DOUBLE_EQ(MonospaceTextWidth(u"Fen\u00eatre", 10), 7 * one);
    EXPECT_DOUBLE_EQ(MonospaceTextWidth(u"\u7a97\u53e3", 10), 4 * one);
    // A surrogate pair is one character.
    EXPECT_DOUBLE_EQ(MonospaceTextWidth(u"\U0001F600", 10), 2 * one);
    EXPECT_DOUBLE_EQ(MonospaceTextWidth(u"ab", 20), 4 * one);
}

// "Fenêtre" is 8 bytes but 7 characters. Padding by bytes would shift its second cell one place
// left. The rule is 7 + 2 + 6 = 15 long, and a cell beyond the last header is dropped.
TEST(TextTable, PadsByCharactersNotBytes) {
    TextTable table({"window", "where"});
    table.AddRow({"Fen\xc3\xaatre", "(1, 2)"});
    table.AddRow({"Main", "(3, 4)", "ignored"});
    std::ostringstream out;
    table.Print(out, "  ");
    EXPECT_EQ(out.str(),
              "  window   where\n"
              "  ---------------\n"
              "  Fen\xc3\xaatre  (1, 2)\n"
              "  Main     (3, 4)\n");
}

}  // namespace
}  // namespace lkptool

namespace {

// Wide CJK letters take two columns, combining marks none, so the columns
// after a name in any script start at the same place on the terminal.
TEST(TextTable, PadsByDisplayColumns) {
    struct Case {
        const char* utf8;
        std::size_t columns;
    } cases[] = {
        {"Main", 4},
        {"\xe6\x96\x87\xe6\x9b\xb8", 4},  // 文書: two wide letters
        {"e\xcc\x81", 1},                 // e + combining acute
        {"\xf0\x9f\x98\x80", 2},          // an emoji outside the BMP
        {"Fen\xc3\xaatre", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(lkptool::DisplayWidth(c.utf8), c.columns) << c.utf8;

    // "文書 1" takes 4 + 1 + 1 = 6 columns, just as many as "window", so two blanks follow it, while
    // "Doc 1" with 5 gets three.
    lkptool::TextTable table({"window", "id"});
    table.AddRow({"\xe6\x96\x87\xe6\x9b\xb8 1", "7"});
    table.AddRow({"Doc 1", "8"});
    std::ostringstream out;
    table.Print(out);
    EXPECT_EQ(out.str(),
              "window  id\n"
              "----------\n"
              "\xe6\x96\x87\xe6\x9b\xb8 1  7\n"
              "Doc 1   8\n");
}

}  // namespace

namespace {

// Measures display columns, not bytes, and counts the indent, since the width given to Print
// covers the whole line.
std::size_t WidestLine(const std::string& text) {
    std::size_t widest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        widest = std::max(widest, lkptool::DisplayWidth(line));
    }
    return widest;
}

// A table wider than its width narrows its widest columns and wraps their
// cells at blanks (a word longer than the column inside it); nothing is left
// out, and no line is wider than the width.
TEST(TextTable, FitsTheWidthByWrappingTheWidestColumns) {
    lkptool::TextTable table({"window", "id", "why"});
    table.AddRow({"Main frame", "203983279", "saved place is outside every work area: falls back"});
    table.AddRow({"Doc", "7", "Averyveryverylongwordwithoutanyblankinit"});
    for (std::size_t width : {30u, 40u, 60u}) {
        std::ostringstream out;
        table.Print(out, "  ", width);
        // Must hold even at 30, where the long word cannot fit and has to be cut.
        EXPECT_LE(WidestLine(out.str()), width) << out.str();
        // Every character of every cell is there, after the header and its rule.
        const std::string body = out.str().substr(out.str().find("-\n") + 2);
        // Blanks and line ends are ignored because wrapping adds and removes them. What remains
        // must equal the cells' text in number, so a lost or repeated character shows.
        const auto letters = [](const std::string& text) {
            return std::count_if(text.begin(), text.end(),
                                 [](char c) { return c != ' ' && c != '\n'; });
        };
        EXPECT_EQ(letters(body),
                  letters("Main frame 203983279 saved place is outside every work area: "
                          "falls back Doc 7 Averyveryverylongwordwithoutanyblankinit"))
            << out.str();
    }
    // Wide enough, or no limit: one line per row, as wide as the text.
    std::ostringstream wide, unlimited;
    table.Print(wide, "  ", 200);
    table.Print(unlimited, "  ");
    EXPECT_EQ(wide.str(), unlimited.str());
    // The header, the rule and two rows.
    EXPECT_EQ(lkptool::testing::LineCount(unlimited.str()), 4u);
    // The narrow columns keep their width: the id is never broken at 40.
    std::ostringstream at40;
    table.Print(at40, "  ", 40);
    EXPECT_NE(at40.str().find("203983279"), std::string::npos) << at40.str();

    // "one two" fills the 7 columns exactly, and the blank at the break belongs to neither piece.
    EXPECT_EQ(lkptool::WrapToWidth("one two three", 7),
              (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(lkptool::WrapToWidth("abcdefghij", 4),
              (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // A long key or path breaks after a separator where one fits.
    EXPECT_EQ(lkptool::WrapToWidth("HKEY\\Workspace\\DockingManager", 16),
              (std::vector<std::string>{"HKEY\\Workspace\\", "DockingManager"}));
    // The width is in columns: 4 hold two wide letters, and the third moves on whole.
    EXPECT_EQ(lkptool::WrapToWidth("\xe6\x96\x87\xe6\x9b\xb8\xe6\x96\x87", 4),
              (std::vector<std::string>{"\xe6\x96\x87\xe6\x9b\xb8", "\xe6\x96\x87"}));
}

// A folded last column goes under its row when the table does not fit.
TEST(TextTable, FoldedLastColumnGoesUnderItsRow) {
    // On one line the table needs 2 + 10 + 2 + 18 + 2 + 38 = 72 columns, so it folds at 40 and not
    // at 100.
    lkptool::TextTable table({"window", "opened at", "why"});
    table.FoldLastColumn();
    table.AddRow({"Main frame", "(100, 100) 600x400", "saved place is outside every work area"});
    std::ostringstream narrow;
    table.Print(narrow, "  ", 40);
    // The header folds like the rows. Folded text is indented by 4, leaving 36 columns: "saved
    // place is outside every work" takes 33, and " area" would make it 38.
    EXPECT_EQ(narrow.str(),
              "  window      opened at\n"
              "    why\n"
              "  --------------------------------------\n"
              "  Main frame  (100, 100) 600x400\n"
              "    saved place is outside every work\n"
              "    area\n");
    std::ostringstream wide;
    table.Print(wide, "  ", 100);
    EXPECT_EQ(wide.str(),
              "  window      opened at           why\n"
              "  ----------------------------------------------------------------------\n"
              "  Main frame  (100, 100) 600x400  saved place is outside every work area\n");
}

// Zero takes the plural, and the caller passes both forms because "entries" cannot be made by
// adding an s.
TEST(TextTable, CountsSayOneOrMany) {
    EXPECT_EQ(lkptool::CountText(1, "row", "rows"), "1 row");
    EXPECT_EQ(lkptool::CountText(0, "row", "rows"), "0 rows");
    EXPECT_EQ(lkptool::CountText(2, "entry", "entries"), "2 entries");
}

}  // namespace
