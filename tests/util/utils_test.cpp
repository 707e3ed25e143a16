/*
 * Tests how a settings file name gets the primary screen size and how default positions are copied
 * to a target. The copy tests build a source, a variant named after the screen size and a target
 * in a scratch folder, then check both the three-way result and the bytes in the target. True
 * means the variant was copied, indeterminate the plain file, false neither. The simulated desktop
 * supplies the screen size, and injected file operations make copies fail on demand.
 */
#include "util/utils.h"

#include <gtest/gtest.h>

#include "platform/gen/file_ops.h"
#include "platform/win32/desktop.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using boost::logic::indeterminate;
using boost::logic::tribool;
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;

namespace {

// The size goes before the last dot of the file name, so "Positions.tar.gz" becomes
// "Positions.tar1920x1080.gz"; dots in folder names do not count, and a name without a dot gets it
// at the end.
TEST(PathNameResolution, AppendsThePrimaryScreenSizeToTheBaseName) {
    win32sim::ScopedDesktop desktop;  // primary 1920 x 1080
    // The last expected path is split into two literals because a hex escape takes in every hex
    // digit that follows: written in one piece, \xff would swallow the digits of 1920.
    struct {
        const char* in;
        const char* out;
    } const cases[] = {
        {"/etc/app/Positions.xml", "/etc/app/Positions1920x1080.xml"},
        {"/etc/app.d/v1.2/Positions.xml", "/etc/app.d/v1.2/Positions1920x1080.xml"},
        {"/etc/app.d/Positions", "/etc/app.d/Positions1920x1080"},
        {"Positions.tar.gz", "Positions.tar1920x1080.gz"},
        {"C:\\Data\\Positions.xml", "C:\\Data\\Positions1920x1080.xml"},
        {"/srv/F\xc3\xa9n\xc3\xaatre.xml", "/srv/F\xc3\xa9n\xc3\xaatre1920x1080.xml"},
        // Bytes that are not UTF-8 (a Latin-1 folder name) stay as they are.
        {"/srv/caf\xe9/Pos\xff.xml",
         "/srv/caf\xe9/Pos\xff"
         "1920x1080.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KCLkpUtils::GetPathNameResolution(c.in).native(), c.out) << c.in;
    }
}

// The same path gives two names in one process, so the size has to be read at each call and not
// kept from the first.
TEST(PathNameResolution, FollowsAChangeOfThePrimaryResolution) {
    win32sim::ScopedDesktop desktop;
    const fs::path file = "/opt/Positions.xml";
    EXPECT_EQ(KCLkpUtils::GetPathNameResolution(file), "/opt/Positions1920x1080.xml");
    ASSERT_TRUE(win32sim::SetPrimaryResolution(2560, 1440));
    EXPECT_EQ(KCLkpUtils::GetPathNameResolution(file), "/opt/Positions2560x1440.xml");
}

// The defaults sit in a subfolder, so the scratch folder itself holds just that folder and the
// target. That makes an entry count of 2 proof that no temporary file stayed beside the target.
class CopyDefaultPositions : public ::testing::Test {
  protected:
    fs::path Source() const { return m_dir.path() / "defaults.d" / "Positions.xml"; }
    fs::path Variant() const { return m_dir.path() / "defaults.d" / "Positions1920x1080.xml"; }
    fs::path Target() const { return m_dir.path() / "Settings.xml"; }
    void SetUp() override { fs::create_directory(m_dir.path() / "defaults.d"); }

    win32sim::ScopedDesktop m_desktop;
    ScratchDir m_dir;
};

TEST_F(CopyDefaultPositions, PrefersTheVariantThenThePlainFile) {
    WriteAll(Source(), "plain");
    WriteAll(Variant(), "variant");
    WriteAll(Target(), "previous settings");
    const tribool both = KCLkpUtils::CopyDefaultPositions(Source(), Target());
    // Comparing with true yields indeterminate for an indeterminate result, which converts to
    // false, so this passes for a definite true alone.
    EXPECT_TRUE(both == true);
    EXPECT_EQ(ReadAll(Target()), "variant");

    fs::remove(Variant());
    const tribool plainOnly = KCLkpUtils::CopyDefaultPositions(Source(), Target());
    EXPECT_TRUE(indeterminate(plainOnly));
    EXPECT_EQ(ReadAll(Target()), "plain");
    EXPECT_EQ(m_dir.EntryCount(), 2u);  // the folder and the target: no temporary file
}

TEST_F(CopyDefaultPositions, NothingToCopyLeavesTargetAlone) {
    // Negating an indeterminate tribool leaves it indeterminate, which converts to false;
    // EXPECT_FALSE therefore accepts only a definite false.
    EXPECT_FALSE(KCLkpUtils::CopyDefaultPositions(Source(), Target()));
    EXPECT_FALSE(fs::exists(Target()));

    WriteAll(Target(), "previous settings");
    fs::create_directory(Variant());  // a folder is not a variant file
    EXPECT_FALSE(KCLkpUtils::CopyDefaultPositions(Source(), Target()));
    EXPECT_EQ(ReadAll(Target()), "previous settings");
}

TEST_F(CopyDefaultPositions, VariantThatFailsToCopyFallsBackToThePlainFile) {
    WriteAll(Source(), "plain");
    WriteAll(Variant(), "variant");
    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Write, 1);
    // Holds the address of `failing`, so it is declared after it and destroyed before it.
    Gen::ScopedFileOps use(&failing);
    const tribool result = KCLkpUtils::CopyDefaultPositions(Source(), Target());
    // Shows that the injected failure was really reached; otherwise the fallback could have had
    // another cause.
    EXPECT_TRUE(failing.Failed());
    EXPECT_TRUE(indeterminate(result));
    EXPECT_EQ(ReadAll(Target()), "plain");
}

TEST_F(CopyDefaultPositions, FailedCopiesLeaveTheOldTargetWhole) {
    WriteAll(Source(), "plain");
    WriteAll(Variant(), "variant");
    WriteAll(Target(), "previous settings");
    // Every fsync fails, so both copies fail before their rename.
    struct AllSyncsFail : Gen::FailingFileOps {
        bool Sync(int) override { return false; }
    } failingSyncs;
    Gen::ScopedFileOps use(&failingSyncs);
    EXPECT_FALSE(KCLkpUtils::CopyDefaultPositions(Source(), Target()));
    EXPECT_EQ(ReadAll(Target()), "previous settings");
    // The failed copies removed their temporary files as well.
    EXPECT_EQ(m_dir.EntryCount(), 2u);
}

// A copy that took over the source's permissions would leave settings that the program could not
// save again.
TEST_F(CopyDefaultPositions, ReadOnlySourceGivesAWritableTarget) {
    WriteAll(Source(), "plain");
    fs::permissions(Source(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(indeterminate(KCLkpUtils::CopyDefaultPositions(Source(), Target())));
    EXPECT_NE(fs::status(Target()).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(ReadAll(Target()), "plain");
}

// Both variants exist, so the choice must come from the current screen size and not from whichever
// file is found.
TEST_F(CopyDefaultPositions, AnotherResolutionPicksAnotherVariant) {
    WriteAll(Source(), "plain");
    WriteAll(Variant(), "variant 1920");
    WriteAll(m_dir.path() / "defaults.d" / "Positions1280x1024.xml", "variant 1280");
    ASSERT_TRUE(win32sim::SetPrimaryResolution(1280, 1024));
    EXPECT_TRUE(KCLkpUtils::CopyDefaultPositions(Source(), Target()) == true);
    EXPECT_EQ(ReadAll(Target()), "variant 1280");
}

// The lone byte \xe9 is not valid UTF-8, so a lookup that passed the path through UTF-8 text would
// miss the variant and return indeterminate.
TEST_F(CopyDefaultPositions, VariantInAFolderWhoseNameIsNotUtf8IsFound) {
    const fs::path folder = m_dir.path() / "caf\xe9";
    fs::create_directory(folder);
    WriteAll(folder / "Positions.xml", "plain");
    WriteAll(folder / "Positions1920x1080.xml", "variant");
    EXPECT_TRUE(KCLkpUtils::CopyDefaultPositions(folder / "Positions.xml", Target()) == true);
    EXPECT_EQ(ReadAll(Target()), "variant");
}

TEST(Utils, AssignmentReturnsTheObject) {
    KCLkpUtils a, b;
    EXPECT_EQ(&(a = b), &a);
    EXPECT_EQ(&(a = std::move(b)), &a);
}

}  // namespace
