// `render`: windows opened on a desktop given on the command line, drawn
// where the library's placement puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <pugixml.hpp>

#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/gen/utf.h"
#include "platform/win32/desktop.h"
#include "tool_test_support.h"

namespace lkptool {
namespace {

using testing::FixturePath;
using testing::LineCount;
using testing::RunTool;
using testing::ScratchDir;

// One rect element as drawn: its class and its edges, with right and bottom worked out from the
// width and height the SVG stores.
struct DrawnRect {
    std::string cssClass;
    RECT rect;
};

// Every rectangle of the picture whose tooltip names the window: its saved
// outline and the window itself. The outlines of its normal rectangle and of
// its places on other desks come with `outlines`.
std::vector<DrawnRect> RectsOf(const pugi::xml_document& svg, const std::string& name,
                               bool outlines = false) {
    std::vector<DrawnRect> found;
    for (const pugi::xml_node rect : svg.child("svg").children("rect")) {
        const std::string title = rect.child("title").text().get();
        // The name may stand anywhere in the tooltip, so callers pass enough of it to be unique:
        // "id 5 (" cannot match id 50.
        if (title.find(name) == std::string::npos) continue;
        const std::string cssClass = rect.attribute("class").value();
        if (!outlines && (cssClass == "normal" || cssClass == "place")) continue;
        const LONG x = rect.attribute("x").as_int();
        const LONG y = rect.attribute("y").as_int();
        // Elements are kept in drawing order. The tests rely on it: a saved outline comes before
        // the window itself, so back() is the window.
        found.push_back(
            {rect.attribute("class").value(),
             {x, y, x + rect.attribute("width").as_int(), y + rect.attribute("height").as_int()}});
    }
    return found;
}

class RenderCommand : public ::testing::Test {
  protected:
    pugi::xml_document Render(std::vector<std::string> args, std::string* out = nullptr) {
        const auto svgPath = m_dir / "desk.svg";
        args.insert(args.begin(), "render");
        args.push_back("--wide");  // a window's row on one line
        args.push_back("-o");
        args.push_back(svgPath.string());
        const auto run = RunTool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        if (out) *out = run.out;
        pugi::xml_document doc;
        const auto parsed = doc.load_file(svgPath.c_str());
        EXPECT_TRUE(parsed) << parsed.description();
        return doc;
    }

    win32sim::ScopedDesktop m_desktop;
    ScratchDir m_dir;
};

TEST_F(RenderCommand, WindowOffTheDesktopIsDrawnWhereItOpens) {
    std::string out;
    const auto svg = Render({FixturePath("settings.xml").string()}, &out);
    // The file's own 1920 x 1080 screen: the dialog saved on a monitor left of
    // it opens at (100, 100) with its saved size.
    const auto dialog = RectsOf(svg, "options");
    // A window that was moved has two rectangles: where it was saved, then where it opens. Its
    // size stays 600 x 400, so from (100, 100) it reaches (700, 500).
    ASSERT_EQ(dialog.size(), 2u);
    EXPECT_EQ(dialog[0].cssClass, "saved");
    EXPECT_EQ(dialog[0].rect, (RECT{-1100, 200, -500, 600}));
    EXPECT_EQ(dialog[1].cssClass, "moved");
    EXPECT_EQ(dialog[1].rect, (RECT{100, 100, 700, 500}));

    const auto main = RectsOf(svg, "Main frame");
    // A window that opens at its saved place has no separate outline.
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].cssClass, "window");
    EXPECT_EQ(main[0].rect, (RECT{100, 80, 1300, 880}));
    const auto report = RectsOf(svg, "Report");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].cssClass, "maximized");
    const LONG f = win32sim::kFrameThickness;  // the sizing frame lies beyond the work area
    // The rectangle follows the work area, here the whole monitor because no taskbar was given,
    // and not the 1920 x 1040 the file holds.
    EXPECT_EQ(report[0].rect, (RECT{-f, -f, 1920 + f, 1080 + f}));
    // Docked panes are not top-level windows.
    EXPECT_TRUE(RectsOf(svg, "Properties").empty());

    const std::string dialogLine = out.substr(out.find("Fen\xc3\xaatre"));
    // A text found before the next line break is on the dialog's own line; a missing one gives
    // npos, which is not smaller, and the check fails.
    EXPECT_LT(dialogLine.find("(100, 100) 600x400"), dialogLine.find('\n')) << out;
    EXPECT_LT(dialogLine.find("* saved place is outside every work area"), dialogLine.find('\n'))
        << out;
}

// A numbered badge drawn on the desktop (not in the legend).
struct Badge {
    std::string cssClass;
    POINT centre;
    double radius;
};

// Maps each number to its badges in drawing order. Legend badges sit inside g elements, so looking
// at direct children of svg leaves them out. A moved window has two badges under one number.
std::map<std::string, std::vector<Badge>> DesktopBadges(const pugi::xml_document& svg) {
    std::map<std::string, std::vector<Badge>> found;
    for (const pugi::xml_node circle : svg.child("svg").children("circle")) {
        // The number is the text element that follows the circle.
        const std::string number = circle.next_sibling("text").text().get();
        found[number].push_back({circle.attribute("class").value(),
                                 {circle.attribute("cx").as_int(), circle.attribute("cy").as_int()},
                                 circle.attribute("r").as_double()});
    }
    return found;
}

// Left and top edges belong to the rectangle, right and bottom ones do not.
bool Inside(POINT p, const RECT& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

TEST_F(RenderCommand, LegendNamesEveryWindowUnderTheNumberOfItsBadge) {
    const auto svg = Render({FixturePath("settings.xml").string()});
    struct Expected {
        std::string name;  // as in the file, also the start of the tooltip
        std::string id;
        std::string state;
    };
    // In legend order, which is ascending id: row 0 must carry number 1 and id -12. The docked
    // pane 4242 of the same file gets no row.
    const Expected expected[] = {
        {"Fen\xc3\xaatre \xc2\xab options \xc2\xbb", "-12 (0xFFFFFFF4)", "not at its saved place"},
        {"Report", "66000 (0x000101D0)", "maximised"},
        {"Main frame", "367282811 (0x15E44A7B)", "window"},
    };
    std::vector<pugi::xml_node> rows;
    for (const pugi::xml_node g : svg.child("svg").children("g")) {
        if (std::string(g.attribute("class").value()) == "legend-row") rows.push_back(g);
    }
    // Fatal, since the loop indexes expected by row.
    ASSERT_EQ(rows.size(), std::size(expected));

    const auto badges = DesktopBadges(svg);
    std::vector<Badge> all;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = expected[i];
        const std::string number = std::to_string(i + 1);
        std::vector<std::string> texts;
        std::string stateClass;
        for (const pugi::xml_node text : rows[i].children("text")) {
            texts.push_back(text.text().get());
            // The class is taken from the text that shows the state; it stays empty and fails
            // below if no text does.
            if (texts.back() == e.state) stateClass = text.attribute("class").value();
        }
        // The four fixed texts come first; what follows, such as the saved place, has no fixed
        // position and is searched for.
        ASSERT_GE(texts.size(), 4u) << e.name;
        EXPECT_EQ(texts[0], number) << e.name;  // the row's badge
        EXPECT_EQ(texts[1], e.name);
        EXPECT_EQ(texts[2], e.id) << e.name;
        EXPECT_EQ(texts[3], e.state) << e.name;
        const bool moved = e.state == "not at its saved place";
        EXPECT_EQ(stateClass, moved ? "legend-moved" : "legend") << e.name;

        // On the desktop: the badge of the same number sits inside the window,
        // and a moved window has a second one on its saved outline.
        const auto rects = RectsOf(svg, e.name);
        ASSERT_EQ(rects.size(), moved ? 2u : 1u) << e.name;
        ASSERT_EQ(badges.count(number), 1u) << e.name;
        const std::vector<Badge>& mine = badges.at(number);
        ASSERT_EQ(mine.size(), moved ? 2u : 1u) << e.name;
        // Ties the last badge to the last rectangle: class "moved" needs "badge-moved".
        EXPECT_EQ(mine.back().cssClass, "badge-" + rects.back().cssClass) << e.name;
        EXPECT_TRUE(Inside(mine.back().centre, rects.back().rect)) << e.name;
        if (moved) {
            EXPECT_EQ(mine.front().cssClass, "badge-saved");
            EXPECT_TRUE(Inside(mine.front().centre, rects.front().rect));
            EXPECT_NE(std::find(texts.begin(), texts.end(), "(-1100, 200) 600x400"), texts.end());
        }
        all.insert(all.end(), mine.begin(), mine.end());
    }
    // The dialog falls back to (100, 100) and the main frame is at (100, 80):
    // their corners nearly meet, yet no badge covers another.
    for (std::size_t a = 0; a < all.size(); ++a) {
        // Two circles stay apart as long as their centres are at least the sum of the radii away
        // from each other. Starting b at a + 1 tests each pair once.
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const double dx = all[a].centre.x - all[b].centre.x;
            const double dy = all[a].centre.y - all[b].centre.y;
            EXPECT_GE(std::hypot(dx, dy), all[a].radius + all[b].radius) << a << " " << b;
        }
    }
    int arrows = 0;
    for (const pugi::xml_node line : svg.child("svg").children("line")) {
        arrows += std::string(line.attribute("class").value()) == "arrow";
    }
    // The dialog is the one window that was moved, so there is one arrow.
    EXPECT_EQ(arrows, 1);
}

TEST_F(RenderCommand, WindowsAtOnePlaceGetBadgesApartInsideThePicture) {
    // Many windows saved off every monitor all fall back to (100, 100): the
    // badges line up beside each other and wrap before the picture's edge.
    KCLkpSettingMap map;
    constexpr LONG kWindows = 60;
    for (LONG id = 1; id <= kWindows; ++id) {
        PersWndSetting record;
        // All records share one rectangle, so each window lands on (100, 100)-(500, 400) and the
        // badges compete for the same spot.
        record.m_rcWindow = {-5000, 100, -4600, 400};
        record.m_strWindowName = u"Pile " + Gen::Utf8ToUtf16(std::to_string(id));
        map.AddWndSettings(id, &record);
    }
    const auto file = m_dir / "pile.xml";
    map.WriteSettingsFile(file, {});
    const auto svg = Render({file.string(), "--monitor", "1280x1024"});

    double left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(svg.child("svg").attribute("viewBox").value(), "%lf %lf %lf %lf", &left,
                          &top, &width, &height),
              4);
    std::vector<Badge> windows;
    // The map sorts its keys as text, 10 before 2; the order plays no part in the checks.
    for (const auto& [number, badges] : DesktopBadges(svg)) {
        for (const Badge& b : badges) {
            // Badges on saved outlines are left out; the wrapping is about those on the windows.
            if (b.cssClass == "badge-moved") windows.push_back(b);
        }
    }
    ASSERT_EQ(windows.size(), static_cast<std::size_t>(kWindows));
    for (std::size_t a = 0; a < windows.size(); ++a) {
        // Adding the radius tests the whole circle, not just its centre, against the view box.
        EXPECT_GE(windows[a].centre.x - windows[a].radius, left) << a;
        EXPECT_LE(windows[a].centre.x + windows[a].radius, left + width) << a;
        EXPECT_LE(windows[a].centre.y + windows[a].radius, top + height) << a;
        for (std::size_t b = a + 1; b < windows.size(); ++b) {
            const double dx = windows[a].centre.x - windows[b].centre.x;
            const double dy = windows[a].centre.y - windows[b].centre.y;
            EXPECT_GE(std::hypot(dx, dy), windows[a].radius + windows[b].radius) << a << " " << b;
        }
    }
}

TEST_F(RenderCommand, MonitorsAndTaskbarFromTheCommandLine) {
    const auto svg = Render({FixturePath("settings.xml").string(), "--monitor", "1920x1080",
                             "--monitor", "1280x1024-1280+0", "--taskbar", "bottom:40"});
    const auto dialog = RectsOf(svg, "options");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].cssClass, "window");
    EXPECT_EQ(dialog[0].rect, (RECT{-1100, 200, -500, 600}));
    // Maximised onto the primary monitor's work area, above the taskbar (its
    // sizing frame beyond it). A plain record keeps no normal rectangle, so
    // none is drawn (the window's own is only the size it was created at).
    const LONG f = win32sim::kFrameThickness;
    EXPECT_EQ(RectsOf(svg, "Report").at(0).rect, (RECT{-f, -f, 1920 + f, 1040 + f}));
    const auto outlines = RectsOf(svg, "Report", true);
    EXPECT_FALSE(std::any_of(outlines.begin(), outlines.end(),
                             [](const DrawnRect& r) { return r.cssClass == "normal"; }));

    std::vector<RECT> monitors;
    RECT taskbar{};
    for (const pugi::xml_node rect : svg.child("svg").children("rect")) {
        const std::string cssClass = rect.attribute("class").value();
        const LONG x = rect.attribute("x").as_int(), y = rect.attribute("y").as_int();
        const RECT r{x, y, x + rect.attribute("width").as_int(),
                     y + rect.attribute("height").as_int()};
        if (cssClass == "monitor") monitors.push_back(r);
        if (cssClass == "taskbar") taskbar = r;
    }
    EXPECT_EQ(monitors, (std::vector<RECT>{{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}));
    EXPECT_EQ(taskbar, (RECT{0, 1040, 1920, 1080}));
}

TEST_F(RenderCommand, TaskbarMarginDecidesLikePlacement) {
    // Windows that overlap the primary monitor only within the taskbar's
    // thickness of its work area's edges are not at a valid place.
    KCLkpSettingMap map;
    struct Saved {
        LONG id;
        const char16_t* name;
        RECT rect;
        bool valid;
    };
    // The margin is the taskbar's 40. The first window shows from 1900 on, past 1920 - 40 = 1880;
    // the second reaches down to 20, short of 40; the third starts at 1830, before 1880, and is
    // valid.
    const Saved saved[] = {
        {1, u"Edge right", {1900, 300, 2300, 600}, false},
        {2, u"Edge top", {300, -280, 700, 20}, false},
        {3, u"Just inside", {1830, 300, 2230, 600}, true},
    };
    for (const Saved& s : saved) {
        PersWndSetting record;
        record.m_rcWindow = s.rect;
        record.m_strWindowName = s.name;
        map.AddWndSettings(s.id, &record);
    }
    const auto file = m_dir / "edges.xml";
    map.WriteSettingsFile(file, {});

    const auto svg = Render({file.string(), "--monitor", "1920x1080", "--taskbar", "bottom:40"});
    for (const Saved& s : saved) {
        const std::string name = Gen::Utf16ToUtf8(s.name);
        // An invalid window may come with its saved outline as well, so the checks use back().
        const auto rects = RectsOf(svg, name);
        ASSERT_FALSE(rects.empty()) << name;
        const LONG width = s.rect.right - s.rect.left, height = s.rect.bottom - s.rect.top;
        if (s.valid) {
            EXPECT_EQ(rects.back().cssClass, "window") << name;
            EXPECT_EQ(rects.back().rect, s.rect) << name;
        } else {
            EXPECT_EQ(rects.back().cssClass, "moved") << name;
            // Both invalid windows are 400 x 300 and open at (100, 100)-(500, 400).
            EXPECT_EQ(rects.back().rect, (RECT{100, 100, 100 + width, 100 + height})) << name;
        }
    }
}

TEST_F(RenderCommand, LegacyFilesAreReadOnThePicturedDesktop) {
    // On a desktop that has the monitor left of the primary, the legacy record
    // at -1100 is on a monitor and keeps its place.
    const auto svg = Render({FixturePath("legacy.txt").string(), "--monitor", "1280x1024",
                             "--monitor", "1280x1024-1280+0"});
    // This record has no name, so it is found by its id.
    const auto rects = RectsOf(svg, "id -12 (");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, (RECT{-1100, 200, -500, 600}));
}

TEST_F(RenderCommand, DamagedLegacyFileIsDrawnAndReported) {
    const auto svg = m_dir / "desk.svg";
    // Damage gives status 1 although the picture is written, so Render cannot be used.
    const auto run =
        RunTool({"render", FixturePath("legacy-cut.txt").string(), "-o", svg.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Picture written to"), std::string::npos) << run.out;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("damaged legacy file: the file ends early at byte 128"),
              std::string::npos)
        << run.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(svg.c_str()));
    EXPECT_EQ(RectsOf(doc, "id 5 (").size(), 0u);  // the record the cut went through
    EXPECT_FALSE(RectsOf(doc, "id -12 (").empty());
}

TEST_F(RenderCommand, Errors) {
    const auto svg = m_dir / "desk.svg";
    const auto missing = RunTool({"render", (m_dir / "none.xml").string(), "-o", svg.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(LineCount(missing.err), 1u);

    const auto noFolder = m_dir / "no" / "desk.svg";
    const auto unwritable =
        RunTool({"render", FixturePath("settings.xml").string(), "-o", noFolder.string()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find(noFolder.string()), std::string::npos) << unwritable.err;
    EXPECT_EQ(LineCount(unwritable.err), 1u);
    // svg is the output of the first run, whose input is missing: no picture may be left behind.
    EXPECT_FALSE(std::filesystem::exists(svg));
}

}  // namespace
}  // namespace lkptool

namespace lkptool {
namespace {

// A record of the monitor-aware class whose monitor is not on the pictured
// desk: opened through that class (fitted, not at (100, 100)), its monitor
// drawn as unplugged and its place on the other desk as an outline.
TEST_F(RenderCommand, MonitorAwareRecordShowsItsMonitorsAndPlaces) {
    const RECT rcRight = {1920, 0, 3840, 1080};
    const Lkp::Arrangement twoDesk = {{{0, 0, 1920, 1080}, 96}, {rcRight, 96}};
    const Lkp::Arrangement otherDesk = {{{0, 0, 2560, 1440}, 96}};
    KCLkpMonitorPlacedSettings rec;
    rec.m_strWindowName = u"Editor";
    rec.m_rcWindow = {2000, 100, 2800, 700};
    rec.Remember(otherDesk, {{500, 500, 900, 900}, false, otherDesk[0]});
    rec.Remember(twoDesk, {{2000, 100, 2800, 700}, false, {rcRight, 96}});
    const auto file = testing::WriteOneRecord(m_dir / "aware.xml", 9, rec);

    std::string out;
    const auto svg = Render({file.string(), "--monitor", "1920x1080"}, &out);
    EXPECT_NE(out.find("its monitor (1920 x 1080 at (1920, 0), 100 %) is not plugged in"),
              std::string::npos)
        << out;
    const auto editor = RectsOf(svg, "Editor", true);
    const auto drawn = std::find_if(editor.begin(), editor.end(),
                                    [](const DrawnRect& r) { return r.cssClass == "moved"; });
    ASSERT_NE(drawn, editor.end());
    EXPECT_EQ(drawn->rect, (RECT{80, 100, 880, 700}));
    EXPECT_TRUE(std::any_of(editor.begin(), editor.end(),
                            [](const DrawnRect& r) { return r.cssClass == "place"; }));
    std::vector<RECT> unplugged;
    for (const pugi::xml_node r : svg.child("svg").children("rect")) {
        if (std::string(r.attribute("class").value()) != "unplugged") continue;
        const LONG x = r.attribute("x").as_int(), y = r.attribute("y").as_int();
        unplugged.push_back(
            {x, y, x + r.attribute("width").as_int(), y + r.attribute("height").as_int()});
    }
    EXPECT_EQ(unplugged, (std::vector<RECT>{rcRight, {0, 0, 2560, 1440}}));
}

}  // namespace
}  // namespace lkptool
