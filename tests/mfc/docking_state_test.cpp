// The docking-state stand-in over the plain registry store.
#include "platform/mfc/docking_state.h"

#include <gtest/gtest.h>

#include "platform/mfc/csettings_store_sp.h"
#include "platform/mfc/registry.h"

namespace {

const char16_t kProfile[] = u"Software\\Karvex Information Technology\\P\\1\\DockingManager-128";

// The registry is shared by the whole process, so it is reset before and after each test to keep
// keys from carrying over.
class DockingStateTest : public ::testing::Test {
  protected:
    DockingStateTest() {
        Registry::Reset();
        CSettingsStoreSP::SetRuntimeClass(nullptr);
    }
    ~DockingStateTest() override { Registry::Reset(); }
};

TEST_F(DockingStateTest, LayoutRoundTripsAndLoadNeedsAllOfIt) {
    const DockingLayout layout{
        {{7, CRect(0, 0, 10, 20), true, u"Tools"}, {9, CRect(5, 5, 6, 6), false, u""}}};
    ASSERT_TRUE(SaveDockingState(kProfile, layout));
    // Each pane is stored under its own subkey named after its id, so id 9 gives Pane-9.
    EXPECT_TRUE(
        Registry::KeyExists(Registry::Root::CurrentUser, std::u16string(kProfile) + u"\\Pane-9"));
    DockingLayout restored;
    ASSERT_TRUE(LoadDockingState(kProfile, &restored));
    EXPECT_EQ(restored, layout);

    // A missing pane key fails the load and leaves the output alone.
    ASSERT_TRUE(
        Registry::DeleteKey(Registry::Root::CurrentUser, std::u16string(kProfile) + u"\\Pane-9"));
    // One pane, unlike the two that were saved, so a size of 1 afterwards shows that the failed
    // load wrote nothing.
    DockingLayout untouched{{{1, CRect(), false, u"x"}}};
    EXPECT_FALSE(LoadDockingState(kProfile, &untouched));
    EXPECT_EQ(untouched.panes.size(), 1u);
    EXPECT_FALSE(LoadDockingState(u"Software\\Absent", &restored));
    // An empty profile path is refused, although the registry itself accepts an empty path as the
    // root.
    EXPECT_FALSE(SaveDockingState(u"", layout));
}

}  // namespace
