// The pictures the demo draws: no label printed over another (titles, monitor
// labels, badges, the legend's texts), no arrow through a badge it does not
// join, every monitor a record names drawn, every style in the legend's key,
// the scale in the monitor labels.
#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gen/utf.h"
#include "platform/win32/desktop.h"
#include "tool_test_support.h"
#include "tools/demo_command.h"
#include "tools/svg_picture.h"

namespace lkptool {
namespace {

// A label as drawn: its box, what it says and its class.
struct Label {
    // In the picture's own units with y growing downwards, so top is the smaller value. Walk
    // estimates the box of a text from its font size, as nothing is rendered here.
    double left, top, right, bottom;
    std::string text;
    std::string cssClass;
};

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x =
// 10 and one starting at x = 10 pass.
bool Overlap(const Label& a, const Label& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Also stands in for a plain point, with r = 0, for the two ends of an arrow.
struct Circle {
    double x, y, r;
};

// Walk appends in document order, and the monitor label checks compare whole vectors, so the order
// in which the picture is written matters.
struct Drawn {
    std::vector<Label> labels;  // texts (not a badge's number) and badges
    std::vector<Circle> badges;
    std::vector<std::pair<Circle, Circle>> arrows;  // a line's two ends, as points
    std::vector<std::string> rectClasses;           // outside the legend
    std::vector<std::string> keyClasses;            // the legend's key
    std::vector<std::string> monitorLabels;         // their texts
    std::vector<RECT> unplugged;
};

// Recurses into groups alone. Both flags are handed down and never cleared, so everything nested
// below a legend group counts as legend, however deep.
void Walk(const pugi::xml_node node, bool inKey, bool inLegend, Drawn* drawn) {
    for (const pugi::xml_node child : node.children()) {
        const std::string name = child.name();
        const std::string cssClass = child.attribute("class").value();
        if (name == "g") {
            // The prefix test also matches "legend-key", so a rectangle in the key has both flags
            // set.
            Walk(child, inKey || cssClass == "legend-key",
                 inLegend || cssClass.rfind("legend", 0) == 0, drawn);
        } else if (name == "text") {
            // "-number" has 7 characters. The size test comes first because size() - 7 is
            // unsigned: for a shorter class it would wrap and compare would throw.
            if (cssClass.size() > 7 && cssClass.compare(cssClass.size() - 7, 7, "-number") == 0) {
                continue;  // inside its badge
            }
            const std::string text = child.text().get();
            const double x = child.attribute("x").as_double();
            const double y = child.attribute("y").as_double();
            const double size = child.attribute("font-size").as_double();
            const double width = MonospaceTextWidth(Gen::Utf8ToUtf16(text), size);
            const std::string anchor = child.attribute("text-anchor").value();
            // What x means depends on the anchor. A text 60 wide at x = 100 starts at 70 for
            // "middle", at 40 for "end" and at 100 otherwise.
            const double left = anchor == "middle" ? x - width / 2
                                : anchor == "end"  ? x - width
                                                   : x;
            // y is the baseline, so the box reaches 0.8 of the font size above it and 0.25 below
            // for descenders: size 20 at y = 100 gives 84 to 105.
            drawn->labels.push_back(
                {left, y - 0.8 * size, left + width, y + 0.25 * size, text, cssClass});
            if (cssClass == "monitor-label" || cssClass == "unplugged-label") {
                drawn->monitorLabels.push_back(text);
            }
        } else if (name == "circle") {
            const Circle c{child.attribute("cx").as_double(), child.attribute("cy").as_double(),
                           child.attribute("r").as_double()};
            // Recorded twice: as a circle for the distance to arrows, and as its bounding square
            // among the labels for the overlap check.
            drawn->badges.push_back(c);
            drawn->labels.push_back(
                {c.x - c.r, c.y - c.r, c.x + c.r, c.y + c.r, "badge", cssClass});
        } else if (name == "line" && cssClass == "arrow") {
            drawn->arrows.push_back(
                {{child.attribute("x1").as_double(), child.attribute("y1").as_double(), 0},
                 {child.attribute("x2").as_double(), child.attribute("y2").as_double(), 0}});
        } else if (name == "rect") {
            // The key must be tested before the legend, since key rectangles are inside the legend
            // too and would otherwise be collected nowhere.
            if (inKey) {
                drawn->keyClasses.push_back(cssClass);
            } else if (!inLegend && cssClass != "legend-box" && cssClass != "label-plate") {
                // Plates behind labels and the legend's box are left out, so EveryStyleIsInTheKey
                // does not demand a key entry for them.
                drawn->rectClasses.push_back(cssClass);
            }
            // Not an else branch: an unplugged monitor is listed in rectClasses as well, so its
            // style needs a key entry. The legend's sample of it is no monitor and is skipped.
            if (cssClass == "unplugged" && !inLegend) {
                const LONG x = child.attribute("x").as_int(), y = child.attribute("y").as_int();
                drawn->unplugged.push_back({x, y, x + child.attribute("width").as_int(),
                                            y + child.attribute("height").as_int()});
            }
        }
    }
}

// Projects p onto the line through a and b and clamps the position t to the segment. For a = (0,
// 0), b = (10, 0), p = (13, 4), t = 1.3 becomes 1 and the result is hypot(3, 4) = 5. A segment of
// no length is treated as the point a, which avoids dividing by zero.
double DistanceToSegment(const Circle& p, const Circle& a, const Circle& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The demo runs once for the whole suite and the tests only read the pictures it left, so they do
// not depend on each other's order.
class DemoPictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_dir = new testing::ScratchDir;
        win32sim::ScopedDesktop desktop;
        std::ostringstream out;
        DemoResult result;
        const auto problem = RunDemoScenario(s_dir->path(), out, &result);
        // The scenario returns an empty value on success and the problem's text otherwise.
        ASSERT_FALSE(problem) << *problem;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    static Drawn Read(const char* name) {
        pugi::xml_document svg;
        const auto parsed = svg.load_file((s_dir->path() / name).c_str());
        // EXPECT, because ASSERT needs a function returning void. After a failed load the caller
        // gets whatever could be parsed, possibly nothing.
        EXPECT_TRUE(parsed) << name << ": " << parsed.description();
        Drawn drawn;
        Walk(svg.child("svg"), false, false, &drawn);
        return drawn;
    }

    static testing::ScratchDir* s_dir;
};

testing::ScratchDir* DemoPictures::s_dir = nullptr;

constexpr const char* kPictures[] = {
    "run-1.svg",           "run-1-at-exit.svg",     "run-2.svg",           "run-3.svg",
    "laptop-1-docked.svg", "laptop-2-undocked.svg", "laptop-3-docked.svg", "laptop-4-undocked.svg"};

TEST_F(DemoPictures, NoLabelIsPrintedOverAnother) {
    for (const char* name : kPictures) {
        const Drawn drawn = Read(name);
        // Without this an empty picture would pass, as the loops below would have nothing to
        // compare.
        ASSERT_GT(drawn.labels.size(), 5u) << name;
        for (std::size_t a = 0; a < drawn.labels.size(); ++a) {
            for (std::size_t b = a + 1; b < drawn.labels.size(); ++b) {
                EXPECT_FALSE(Overlap(drawn.labels[a], drawn.labels[b]))
                    << name << ": \"" << drawn.labels[a].text << "\" (" << drawn.labels[a].cssClass
                    << ") and \"" << drawn.labels[b].text << "\" (" << drawn.labels[b].cssClass
                    << ")";
            }
        }
        // An arrow joins the badge of a saved place to its window's badge and
        // passes no other badge.
        for (const auto& [from, to] : drawn.arrows) {
            for (const Circle& badge : drawn.badges) {
                // An end within 2.5 radii of a badge's centre counts as joined to it: with r = 10,
                // up to 25 away. This leaves room for arrows that stop short of the badge.
                const bool end = std::hypot(badge.x - from.x, badge.y - from.y) < badge.r * 2.5 ||
                                 std::hypot(badge.x - to.x, badge.y - to.y) < badge.r * 2.5;
                if (end) continue;
                EXPECT_GT(DistanceToSegment(badge, from, to), badge.r)
                    << name << ": an arrow runs through the badge at " << badge.x << ", "
                    << badge.y;
            }
        }
    }
}

TEST_F(DemoPictures, EveryStyleIsInTheKey) {
    for (const char* name : kPictures) {
        const Drawn drawn = Read(name);
        // Checked in one direction: a key entry that this picture does not use is no failure.
        for (const std::string& cssClass : drawn.rectClasses) {
            EXPECT_NE(std::find(drawn.keyClasses.begin(), drawn.keyClasses.end(), cssClass),
                      drawn.keyClasses.end())
                << name << ": ." << cssClass << " is drawn and not in the key";
        }
    }
}

TEST_F(DemoPictures, MonitorsAreLabelledWithTheirScaleAndTheUnpluggedOnesDrawn) {
    // Run 3: the left monitor the demo unplugged, greyed and labelled, under
    // the saved places of the windows that were on it.
    const Drawn run3 = Read("run-3.svg");
    // Comparing the whole vector also proves that no other unplugged monitor is drawn. The right
    // edge is -1280 + 1280 = 0.
    EXPECT_EQ(run3.unplugged, (std::vector<RECT>{{-1280, 0, 0, 1024}}));
    EXPECT_EQ(run3.monitorLabels,
              (std::vector<std::string>{"monitor 1 (primary): 1920 x 1080 at (0, 0), 100 %",
                                        "monitor 2, unplugged: 1280 x 1024 at (-1280, 0), 100 %"}));
    EXPECT_TRUE(Read("run-2.svg").unplugged.empty());
    // The laptop's own screen is at 150 %, the external monitor at 100 %.
    const Drawn undocked = Read("laptop-2-undocked.svg");
    EXPECT_EQ(undocked.monitorLabels,
              (std::vector<std::string>{"monitor 1 (primary): 1920 x 1080 at (0, 0), 150 %",
                                        "monitor 2, unplugged: 2560 x 1440 at (1920, 0), 100 %"}));
    const Drawn docked = Read("laptop-3-docked.svg");
    EXPECT_EQ(docked.monitorLabels,
              (std::vector<std::string>{"monitor 1 (primary): 1920 x 1080 at (0, 0), 150 %",
                                        "monitor 2: 2560 x 1440 at (1920, 0), 100 %"}));
}

}  // namespace
}  // namespace lkptool
