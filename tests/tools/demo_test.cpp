// The demo's three runs: where every window of the example application opens
// in each, and the pictures they leave.
#include "tools/demo_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/gen/utf.h"
#include "platform/win32/desktop.h"
#include "tool_test_support.h"
#include "tools/number_text.h"

namespace lkptool {
namespace {

using testing::ScratchDir;

const WindowReport& Find(const DemoRunResult& run, const std::u16string& name) {
    for (const WindowReport& w : run.opened) {
        if (w.name == name) return w;
    }
    throw std::runtime_error("no window of that name in the run");
}

RECT At(LONG left, LONG top, LONG width, LONG height) {
    return {left, top, left + width, top + height};
}

class Demo : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ostringstream out;
        const auto problem = RunDemoScenario(m_dir.path(), out, &m_result);
        ASSERT_FALSE(problem) << *problem;
        m_out = out.str();
        ASSERT_EQ(m_result.runs.size(), 3u);
    }

    win32sim::ScopedDesktop m_desktop;
    ScratchDir m_dir;
    DemoResult m_result;
    std::string m_out;
};

TEST_F(Demo, FirstRunOpensWhereTheApplicationAsksAndCascadesTheFamily) {
    const DemoRunResult& run = m_result.runs[0];
    const WindowReport& main = Find(run, u"Main frame");
    EXPECT_FALSE(main.saved);
    EXPECT_EQ(main.opened, At(win32sim::kDefaultOffset, win32sim::kDefaultOffset,
                              win32sim::kDefaultSize.cx, win32sim::kDefaultSize.cy));
    // The family's first document takes the family's default place; the next
    // two are cascaded 30 px from the one before.
    EXPECT_EQ(Find(run, u"Document 1").opened, At(260, 160, 800, 600));
    EXPECT_EQ(Find(run, u"Document 1").savedNote, "family default");
    EXPECT_EQ(Find(run, u"Document 2").opened, At(290, 190, 800, 600));
    EXPECT_EQ(Find(run, u"Document 2").savedNote, "cascaded");
    EXPECT_EQ(Find(run, u"Document 3").opened, At(320, 220, 800, 600));
    for (const DemoColumn& column : run.columns) {
        EXPECT_FALSE(column.fromSavedLayout) << column.title;
        EXPECT_EQ(column.layout.m_nWidth, 50) << column.title;
    }
    EXPECT_FALSE(run.docking);
    for (const WindowReport& w : run.opened) EXPECT_FALSE(w.moved) << Gen::Utf16ToUtf8(w.name);
}

TEST_F(Demo, SecondRunOpensEveryWindowWhereItWasLeft) {
    const DemoRunResult& run = m_result.runs[1];
    EXPECT_EQ(Find(run, u"Main frame").opened, At(160, 90, 1400, 860));
    EXPECT_EQ(Find(run, u"Options (dialog)").opened, At(-1000, 240, 600, 420));
    EXPECT_EQ(Find(run, u"Document 1").opened, At(-1180, 120, 760, 560));
    EXPECT_EQ(Find(run, u"Document 2").opened, At(290, 190, 800, 600));
    const WindowReport& maximised = Find(run, u"Document 3");
    EXPECT_TRUE(maximised.maximized);
    EXPECT_TRUE(maximised.savedMaximized);
    // The work area above the taskbar, with the sizing frame beyond it.
    const LONG f = win32sim::kFrameThickness;
    EXPECT_EQ(maximised.opened, (RECT{-f, -f, 1920 + f, 1080 - 40 + f}));
    EXPECT_EQ(Find(run, u"Preview (child pane)").openedInParent, At(360, 40, 480, 300));
    const WindowReport& pane = Find(run, u"Properties (docked pane)");
    EXPECT_EQ(pane.openedInParent.left, 0);
    EXPECT_EQ(pane.openedInParent.right, 320);
    for (const WindowReport& w : run.opened) EXPECT_FALSE(w.moved) << Gen::Utf16ToUtf8(w.name);

    // The table layout and the docking layout came back.
    ASSERT_EQ(run.columns.size(), 4u);
    const LONG widths[] = {220, 90, 110, 140};
    const bool visible[] = {true, true, false, true};
    for (std::size_t i = 0; i < run.columns.size(); ++i) {
        EXPECT_TRUE(run.columns[i].fromSavedLayout) << i;
        EXPECT_EQ(run.columns[i].layout.m_nWidth, widths[i]) << i;
        EXPECT_EQ(run.columns[i].layout.m_bVisible, visible[i]) << i;
    }
    ASSERT_TRUE(run.docking);
    ASSERT_EQ(run.docking->panes.size(), 1u);
    EXPECT_EQ(run.docking->panes[0].title, u"Properties");
    EXPECT_TRUE(run.docking->panes[0].docked);
}

TEST_F(Demo, ThirdRunFallsBackForWindowsOfTheUnpluggedMonitor) {
    const DemoRunResult& run = m_result.runs[2];
    const WindowReport& options = Find(run, u"Options (dialog)");
    EXPECT_TRUE(options.moved);
    EXPECT_EQ(options.opened, At(100, 100, 600, 420));
    const WindowReport& document = Find(run, u"Document 1");
    EXPECT_TRUE(document.moved);
    EXPECT_EQ(document.opened, At(100, 100, 760, 560));
    // The windows on the primary monitor are where run 2 had them.
    for (const std::u16string name : {u"Main frame", u"Document 2", u"Document 3"}) {
        EXPECT_FALSE(Find(run, name).moved) << Gen::Utf16ToUtf8(name);
        EXPECT_EQ(Find(run, name).opened, Find(m_result.runs[1], name).opened)
            << Gen::Utf16ToUtf8(name);
    }
}

TEST_F(Demo, WritesWellFormedPicturesAndTellsWhereTheyAre) {
    for (const char* name : {"run-1.svg", "run-1-at-exit.svg", "run-2.svg", "run-3.svg"}) {
        const auto path = m_dir / name;
        pugi::xml_document svg;
        const auto parsed = svg.load_file(path.c_str());
        ASSERT_TRUE(parsed) << name << ": " << parsed.description();
        EXPECT_NE(m_out.find(path.string()), std::string::npos) << name;
    }
    pugi::xml_document run3;
    ASSERT_TRUE(run3.load_file((m_dir / "run-3.svg").c_str()));
    int moved = 0;
    for (const pugi::xml_node rect : run3.child("svg").children("rect")) {
        moved += std::string(rect.attribute("class").value()) == "moved";
    }
    EXPECT_EQ(moved, 2);
    // The legend lists every window of the run, in the order of its table.
    const DemoRunResult& run = m_result.runs[2];
    std::size_t row = 0;
    for (const pugi::xml_node g : run3.child("svg").children("g")) {
        if (std::string(g.attribute("class").value()) != "legend-row") continue;
        ASSERT_LT(row, run.opened.size());
        const WindowReport& w = run.opened[row++];
        const pugi::xml_node name = g.child("text").next_sibling("text");
        EXPECT_EQ(name.text().get(), Gen::Utf16ToUtf8(w.name));
        EXPECT_EQ(name.next_sibling("text").text().get(), IdText(w.id));
    }
    EXPECT_EQ(row, run.opened.size());
    EXPECT_NE(m_out.find(m_dir.path().string()), std::string::npos);
}

}  // namespace
}  // namespace lkptool

namespace lkptool {
namespace {

bool RectInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

const WindowReport& FindIn(const LaptopRun& run, const std::u16string& name) {
    for (const WindowReport& w : run.opened) {
        if (w.name == name) return w;
    }
    throw std::runtime_error("no window of that name in the laptop run");
}

// Docked, undocked, docked, undocked: the windows of the external monitor
// are fitted onto the laptop while it is away and come back with it; the
// place the user chose on the laptop alone comes back when it is alone again.
TEST_F(Demo, LaptopWindowsFollowTheDock) {
    ASSERT_EQ(m_result.laptopRuns.size(), 4u);
    const LaptopRun& undocked = m_result.laptopRuns[1];
    EXPECT_FALSE(undocked.docked);
    EXPECT_TRUE(FindIn(undocked, u"Editor").maximized);
    // Maximised: the screen, with the sizing frame beyond it (as on Windows).
    const LONG f = win32sim::kFrameThickness;
    const auto framed = [f](RECT rc) {
        return RECT{rc.left - f, rc.top - f, rc.right + f, rc.bottom + f};
    };
    EXPECT_EQ(FindIn(undocked, u"Editor").opened, framed(kLaptopScreen));
    EXPECT_TRUE(FindIn(undocked, u"Mail").moved);
    EXPECT_TRUE(RectInside(FindIn(undocked, u"Mail").opened, kLaptopScreen));
    EXPECT_EQ(FindIn(undocked, u"Mail").referencedMonitors.size(), 2u);

    const LaptopRun& docked = m_result.laptopRuns[2];
    EXPECT_TRUE(FindIn(docked, u"Editor").maximized);
    EXPECT_EQ(FindIn(docked, u"Editor").opened, framed(kExternalMonitor));
    ASSERT_TRUE(FindIn(docked, u"Editor").normal);
    EXPECT_EQ(*FindIn(docked, u"Editor").normal, (RECT{2200, 200, 3400, 1000}));
    EXPECT_EQ(FindIn(docked, u"Mail").opened, (RECT{2600, 300, 3800, 1200}));
    EXPECT_EQ(FindIn(docked, u"Chat").opened, (RECT{200, 150, 800, 850}));

    const LaptopRun& again = m_result.laptopRuns[3];
    EXPECT_EQ(FindIn(again, u"Mail").opened, (RECT{300, 100, 1500, 900}));
    EXPECT_FALSE(FindIn(again, u"Mail").moved);

    // The undocked picture draws the external monitor as unplugged.
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file((m_dir.path() / "laptop-2-undocked.svg").c_str()));
    EXPECT_TRUE(svg.select_node("//*[@class='unplugged']"));
    pugi::xml_document svgDocked;
    ASSERT_TRUE(svgDocked.load_file((m_dir.path() / "laptop-3-docked.svg").c_str()));
    EXPECT_FALSE(svgDocked.select_node("//*[@class='unplugged']"));
    EXPECT_TRUE(svgDocked.select_node("//*[@class='normal']"));
}

// With pauses for screenshots the demo makes <picture>.ready after each run's
// windows open (and before run 1 exits) and goes on only once it is removed.
TEST(DemoScreenshots, EachRunWaitsUntilItsReadyFileIsRemoved) {
    win32sim::ScopedDesktop desktop;
    ScratchDir dir;
    DemoResult result;
    std::ostringstream out;
    std::optional<std::string> problem;
    std::atomic<bool> bDone = false;
    std::thread demo([&] {
        DemoPlan plan;
        plan.pauseForScreenshots = true;
        problem = RunDemoScenario(dir.path(), out, &result, plan);
        bDone = true;
    });
    // For each pause: its name, and the run pictures already written then.
    std::vector<std::string> taken;
    std::vector<std::vector<bool>> picturesWhenTaken;
    while (!bDone) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().extension() != ".ready") continue;
            taken.push_back(entry.path().stem().string());
            std::vector<bool> pictures;
            for (const char* svg : {"run-1.svg", "run-1-at-exit.svg", "run-2.svg", "run-3.svg"}) {
                pictures.push_back(std::filesystem::exists(dir.path() / svg));
            }
            picturesWhenTaken.push_back(pictures);
            std::filesystem::remove(entry.path());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    demo.join();
    ASSERT_FALSE(problem) << *problem;
    EXPECT_EQ(taken, (std::vector<std::string>{"run-1", "run-1-at-exit", "run-2", "run-3"}));
    // Each pause comes while its run is showing: after its picture, before the next.
    EXPECT_EQ(picturesWhenTaken, (std::vector<std::vector<bool>>{{true, false, false, false},
                                                                 {true, true, false, false},
                                                                 {true, true, true, false},
                                                                 {true, true, true, true}}));
    EXPECT_EQ(out.str().find("no screenshot"), std::string::npos);
}

}  // namespace
}  // namespace lkptool
