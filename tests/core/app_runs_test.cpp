// Two runs of a small application through a handler: in the first, its windows
// open where the application asks, are moved and closed; in the second, with
// what the first left (handed over in memory or through the settings file),
// they open where they were left, with their table layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"
#include "tests/support/scratch_dir.h"

namespace coretest {
using lkptest::ScratchDir;
namespace {

const LONG kMainId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"MainFrame"));
const LONG kToolsId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"Tools"));

// The application's windows for one run: a main frame showing one table and a
// tool window (a popup owned by the frame).
class AppRun {
  public:
    explicit AppRun(KCLkpLayoutkeepHandler& handler) : m_main(&handler), m_tools(&handler) {}

    void Open() {
        m_main.CreateWndSetting(&m_mainWnd, kMainId, false, false, false);
        m_tools.CreateWndSetting(&m_toolsWnd, kToolsId, false, false, false);
        ASSERT_TRUE(m_mainWnd.CreateEx(0, u"Frame", u"Layoutkeep demo", WS_OVERLAPPEDWINDOW, 0, 0,
                                       800, 600, nullptr, nullptr));
        ASSERT_TRUE(m_toolsWnd.CreateEx(0, u"Tools", u"Tools", WS_POPUP | WS_CAPTION, 50, 50, 300,
                                        400, m_mainWnd.m_hWnd, nullptr));
    }

    // What the user does in the first run.
    void MoveThingsAround() {
        m_mainWnd.MoveWindow(150, 120, 1000, 700);
        m_toolsWnd.MoveWindow(-900, 200, 250, 500);
        m_main.SaveColumnInfo(0, {210, 1, true}, Lkp::g_strDefault);
        m_main.SaveColumnInfo(1, {90, 0, false}, Lkp::g_strDefault);
    }

    void Close() {
        m_toolsWnd.DestroyWindow();
        m_mainWnd.DestroyWindow();
    }

    CWnd m_mainWnd;
    CWnd m_toolsWnd;
    KCLkpWndSettings m_main;
    KCLkpWndSettings m_tools;
};

void ExpectWhereTheFirstRunLeftThem(AppRun& run) {
    EXPECT_EQ(WindowRect(run.m_mainWnd.m_hWnd), (RECT{150, 120, 1150, 820}));
    EXPECT_EQ(WindowRect(run.m_toolsWnd.m_hWnd), (RECT{-900, 200, -650, 700}));
    Lkp::ColumnInfo column{};
    ASSERT_TRUE(run.m_main.GetColumnInfo(0, column, Lkp::g_strDefault));
    EXPECT_EQ(column.m_nWidth, 210);
    EXPECT_EQ(column.m_nPosition, 1);
    ASSERT_TRUE(run.m_main.GetColumnInfo(1, column, Lkp::g_strDefault));
    EXPECT_FALSE(column.m_bVisible);
}

class AppRunsTest : public DeskTest {};

TEST_F(AppRunsTest, SecondRunReopensWindowsFromTheMapInMemory) {
    KCLkpLayoutkeepHandler second;
    {
        KCLkpLayoutkeepHandler first;
        AppRun run(first);
        run.Open();
        EXPECT_EQ(WindowRect(run.m_mainWnd.m_hWnd), (RECT{0, 0, 800, 600}));
        run.MoveThingsAround();
        run.Close();
        for (LONG lId : {kMainId, kToolsId}) {
            ASSERT_NE(first.GetWndSettings(lId), nullptr);
            second.AddWndSettings(lId, first.GetWndSettings(lId));
        }
    }
    AppRun run(second);
    run.Open();
    ExpectWhereTheFirstRunLeftThem(run);
}

TEST_F(AppRunsTest, SecondRunReopensWindowsFromTheSettingsFile) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "layout.xml";
    {
        KCLkpLayoutkeepHandler first;
        first.ReadSettingsFile(file);  // none yet
        AppRun run(first);
        run.Open();
        run.MoveThingsAround();
        // The tool window is closed, the main frame is still open at exit:
        // writing the file saves it first.
        run.m_toolsWnd.DestroyWindow();
        first.WriteSettingsFile(file);
        EXPECT_TRUE(first.IsRegisteredWindow(&run.m_main));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    KCLkpLayoutkeepHandler second;
    second.ReadSettingsFile(file);
    AppRun run(second);
    run.Open();
    ExpectWhereTheFirstRunLeftThem(run);
}

}  // namespace
}  // namespace coretest
