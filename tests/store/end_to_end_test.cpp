// The store as an application uses it: selected as the framework's settings
// store class, fed by the framework's docking-state saving, and read back at
// the next start, after the product's version changed.
#include "core/layoutkeep_handler.h"
#include "platform/mfc/docking_state.h"
#include "store/store_file.h"
#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;

// Runs the store through the framework's own save and load of a docking layout. The fixture
// selects the store class before each test, because that choice decides what the framework
// creates. A path with Workspace below the product version goes to the settings file; one without
// it goes to the registry. Both tests save the same two panes and compare what comes back.
const DockingLayout kLayout{{
    {101, CRect(0, 0, 200, 600), true, u"Solution"},
    {102, CRect(200, 400, 1000, 600), false, u"Output \U0001F4DD"},
}};

class EndToEndTest : public WorkspaceStoreTest {
  protected:
    EndToEndTest() {
        // GoogleTest's fatal assertions cannot stand in a constructor, so a failed selection is
        // reported here and the test body still runs.
        EXPECT_TRUE(CSettingsStoreSP::SetRuntimeClass(RUNTIME_CLASS(KCLkpSettingsStore)));
    }
};

TEST_F(EndToEndTest, SelectedClassIsWhatTheFrameworkCreates) {
    CSettingsStoreSP regSP;
    CSettingsStore& reg = regSP.Create(FALSE, TRUE);
    EXPECT_TRUE(reg.IsKindOf(RUNTIME_CLASS(KCLkpSettingsStore)));
    EXPECT_STREQ(reg.GetRuntimeClass()->m_lpszClassName, "KCLkpSettingsStore");
    // 0xFFFF is the schema MFC gives a class that is not serialisable.
    EXPECT_EQ(reg.GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_EQ(CRuntimeClass::FromName("KCLkpSettingsStore"), RUNTIME_CLASS(KCLkpSettingsStore));
}

TEST_F(EndToEndTest, DockingLayoutUnderARedirectedPathSurvivesARestartAndAVersionChange) {
    KCLkpLayoutkeepManager::Instance()->SetDockSettingsFile(m_file);
    ASSERT_EQ(StoreAccess::File(), m_file);
    ASSERT_TRUE(SaveDockingState(TEXT("Software\\Karvex Information "
                                      "Technology\\Product\\17.0\\Workspace\\DockingManager-128"),
                                 kLayout));
    // No save is asked for here: the file must already be complete when SaveDockingState returns.
    ASSERT_TRUE(Lkp::ParseStoreFile(ReadAll(m_file)).ok());
    EXPECT_FALSE(
        Registry::KeyExists(Registry::Root::CurrentUser,
                            u"Software\\Karvex Information Technology\\Product\\17.0\\Workspace"));

    // The next start: the map is dropped and the file is set again.
    KCLkpLayoutkeepManager::Instance()->SetDockSettingsFile(m_file);
    // An empty map proves that the layout loaded below comes from the file, not from memory.
    EXPECT_TRUE(StoreAccess::Map().empty());
    DockingLayout restored;
    ASSERT_TRUE(LoadDockingState(TEXT("Software\\Karvex Information "
                                      "Technology\\Product\\18.1\\Workspace\\DockingManager-128"),
                                 &restored));
    EXPECT_EQ(restored, kLayout);
}

TEST_F(EndToEndTest, PathNotRedirectedLandsInTheRegistry) {
    // With a file set, its absence after the save shows that the path was not redirected.
    KCLkpSettingsStore::SetSettingsFile(m_file);
    const std::u16string profile =
        u"Software\\Karvex Information Technology\\Product\\17.0\\Docking\\DockingManager-128";
    ASSERT_TRUE(SaveDockingState(LkpAsWide(profile.c_str()), kLayout));
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_TRUE(StoreAccess::Map().empty());
    const auto count = Registry::GetValue(Registry::Root::CurrentUser, profile, u"PaneCount");
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(std::get<DWORD>(*count), 2u);
    EXPECT_TRUE(Registry::KeyExists(Registry::Root::CurrentUser, profile + u"\\Pane-102"));

    DockingLayout restored;
    ASSERT_TRUE(LoadDockingState(LkpAsWide(profile.c_str()), &restored));
    EXPECT_EQ(restored, kLayout);
}

}  // namespace
