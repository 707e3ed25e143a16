// Saving and reopening a window the user leaves alone is a fixed point: N runs
// give the same rectangle, the same visible frame and the same saved record,
// for the taskbar on every edge, at every scale, with and without the
// invisible border, for frames and tool windows, at a corner of the work
// area, filling it, maximised and on a second monitor.
#include <gtest/gtest.h>

#include <string>

#include "tests/core/monitor_runs.h"
#include "tests/support/scratch_dir.h"

namespace exacttest {
namespace {

enum class Where { corner, filling, maximised, second };
const char* Name(Where w) {
    switch (w) {
        case Where::corner:
            return "corner";
        case Where::filling:
            return "filling";
        case Where::maximised:
            return "maximised";
        default:
            return "second";
    }
}

constexpr int kRuns = 6;

TEST(FixedPoint, UntouchedWindowComesBackExactlyEveryRun) {
    win32sim::ScopedDesktop desktop;
    for (const UINT edge : {ABE_BOTTOM, ABE_TOP, ABE_LEFT, ABE_RIGHT}) {
        for (const UINT dpi : {96u, 120u, 144u, 168u}) {
            for (const LONG border : {0, 7}) {
                for (const bool bTool : {false, true}) {
                    for (const Where where :
                         {Where::corner, Where::filling, Where::maximised, Where::second}) {
                        SCOPED_TRACE(std::string("edge ") + std::to_string(edge) + ", dpi " +
                                     std::to_string(dpi) + ", border " + std::to_string(border) +
                                     (bTool ? ", tool window, " : ", frame, ") + Name(where));
                        Lay({{{kPrimary, dpi}, {kRight, dpi}}, edge, 40, border});
                        const LONG b = MulDiv(border, static_cast<int>(dpi), 96);
                        const RECT work = WorkOf(kPrimary);
                        RECT visible = {work.left, work.top, work.left + 800, work.top + 600};
                        if (where == Where::filling) visible = work;
                        if (where == Where::second) visible = {2000, 100, 2800, 700};
                        const RECT rcUser = AroundVisible(visible, b);

                        lkptest::ScratchDir dir;
                        const auto file = dir.path() / "settings.xml";
                        RunOptions options;
                        if (bTool) options.exStyle = WS_EX_TOOLWINDOW;
                        Seen left;  // as the user left it in the first run
                        AppRun(
                            file,
                            [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
                                Move(wnd.m_hWnd, rcUser);
                                if (where == Where::maximised) ShowWindow(wnd.m_hWnd, SW_MAXIMIZE);
                                left = Look(wnd);
                            },
                            options);
                        ASSERT_EQ(left.normal, rcUser);
                        std::unique_ptr<KCLkpMonitorPlacedSettings> pFirst;
                        for (int n = 2; n <= kRuns; ++n) {
                            SCOPED_TRACE("run " + std::to_string(n));
                            const Seen opened = AppRun(file, {}, options);
                            EXPECT_EQ(opened.window, left.window);
                            EXPECT_EQ(opened.visible, left.visible);
                            EXPECT_EQ(opened.normal, left.normal);
                            EXPECT_EQ(opened.maximized, left.maximized);
                            EXPECT_EQ(opened.dpiChanges, 0);
                            auto pSaved = Saved(file);
                            ASSERT_NE(pSaved, nullptr);
                            ASSERT_EQ(pSaved->m_vecPlaces.size(), 1u);
                            const Lkp::Placement& place = pSaved->m_vecPlaces[0].m_place;
                            EXPECT_EQ(place.m_rcNormal, rcUser);
                            // The inset is the border, measured in the normal state;
                            // a window only ever saved maximised has none known.
                            const RECT inset =
                                where == Where::maximised ? RECT{0, 0, 0, 0} : RECT{b, 0, b, b};
                            EXPECT_EQ(place.m_rcInset, inset);
                            if (pFirst) {
                                EXPECT_EQ(pSaved->m_vecPlaces, pFirst->m_vecPlaces);
                                EXPECT_EQ(pSaved->m_rcWindow, pFirst->m_rcWindow);
                                EXPECT_EQ(pSaved->m_rcWindowInset, pFirst->m_rcWindowInset);
                            } else {
                                pFirst = std::move(pSaved);
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace exacttest

namespace exacttest {
namespace {

// A window opened fitted (its monitor gone) keeps its saved place while the
// user leaves it there; once a place of the user's is saved (the application
// writes the file while the window is open), putting it back where it opened
// is the user's place too.
TEST(FixedPoint, MovedBackAfterASaveIsTheUsersPlace) {
    win32sim::ScopedDesktop desktop;
    Lay({{{kPrimary}, {kRight}}});
    lkptest::ScratchDir dir;
    const auto file = dir.path() / "settings.xml";
    AppRun(file, [](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
        Move(wnd.m_hWnd, {2100, 200, 2900, 800});
    });
    Lay({{{kPrimary}}});
    RECT opened{};
    AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings& settings) {
        GetWindowRect(wnd.m_hWnd, &opened);
        Move(wnd.m_hWnd, {500, 400, 1300, 1000});
        settings.SaveWindowPosition();  // what WriteSettingsFile does for an open window
        Move(wnd.m_hWnd, opened);
    });
    ASSERT_EQ(opened, (RECT{180, 200, 980, 800}));
    EXPECT_EQ(AppRun(file).window, opened);
}

}  // namespace
}  // namespace exacttest
