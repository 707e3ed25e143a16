#include "platform/gen/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/gen/file_ops.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;

namespace {

struct SplitCase {
    std::u16string path, drive, dir, name, ext;
};

const SplitCase kSplits[] = {
    {u"/etc/app/Positions.xml", u"", u"/etc/app/", u"Positions", u".xml"},
    {u"C:\\Data\\Positions.xml", u"C:", u"\\Data\\", u"Positions", u".xml"},
    {u"/opt/app.d/Positions", u"", u"/opt/app.d/", u"Positions", u""},
    {u"C:\\my.dir\\file", u"C:", u"\\my.dir\\", u"file", u""},
    {u"Positions.tar.gz", u"", u"", u"Positions.tar", u".gz"},
    {u"dir/.profile", u"", u"dir/", u".profile", u""},
    {u"a/..", u"", u"a/", u"..", u""},
    {u"a/b.", u"", u"a/", u"b", u"."},
    {u"mixed\\sep/x.y", u"", u"mixed\\sep/", u"x", u".y"},
    {u"d:name.txt", u"d:", u"", u"name", u".txt"},
    {u"/folder/", u"", u"/folder/", u"", u""},
    {u"", u"", u"", u"", u""},
};

TEST(FileUtils, ExtractComponentsSplitsAndMakeNamePathJoinsBack) {
    for (const auto& c : kSplits) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        std::u16string drive = u"?", dir = u"?", name = u"?", ext = u"?";
        KCGenFileUtils::ExtractComponents(&drive, &dir, &name, &ext, c.path);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
        EXPECT_EQ(KCGenFileUtils::MakeNamePath(drive, dir, name, ext), c.path);
    }
}

TEST(FileUtils, ExtractComponentsTakesNullForUnwantedParts) {
    std::u16string name;
    KCGenFileUtils::ExtractComponents(nullptr, nullptr, &name, nullptr, u"/x/y.z");
    EXPECT_EQ(name, u"y");
}

TEST(FileUtils, MakeNamePathAddsMissingSeparatorAndDot) {
    EXPECT_EQ(KCGenFileUtils::MakeNamePath(u"", u"/etc", u"a", u"xml"), u"/etc/a.xml");
    EXPECT_EQ(KCGenFileUtils::MakeNamePath(u"C:", u"\\Data", u"a", u".xml"), u"C:\\Data\\a.xml");
}

TEST(FileUtils, FileExistsOnlyForRegularFiles) {
    ScratchDir dir;
    WriteAll(dir.path() / "f", "x");
    fs::create_directory(dir.path() / "d");
    EXPECT_TRUE(KCGenFileUtils::FileExists(dir.path() / "f", true));
    EXPECT_FALSE(KCGenFileUtils::FileExists(dir.path() / "d", true));
    EXPECT_FALSE(KCGenFileUtils::FileExists(dir.path() / "missing", true));
}

TEST(FileUtils, CopyReplacesTargetAndCarriesSourcePermissions) {
    ScratchDir dir;
    const fs::path from = dir.path() / "from", to = dir.path() / "to";
    WriteAll(from, std::string("new\0bytes", 9));
    WriteAll(to, "old old old");
    fs::permissions(from, fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(KCGenFileUtils::Copy_File(from, to, 0));
    EXPECT_EQ(ReadAll(to), std::string("new\0bytes", 9));
    EXPECT_EQ(fs::status(to).permissions(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(dir.EntryCount(), 2u);

    // Clearing the read-only flag gives the owner write permission back.
    EXPECT_TRUE(KCGenFileUtils::FileSetReadOnlyFlag(to, false));
    EXPECT_TRUE((fs::status(to).permissions() & fs::perms::owner_write) != fs::perms::none);
    EXPECT_TRUE(KCGenFileUtils::FileSetReadOnlyFlag(to, true));
    EXPECT_EQ(fs::status(to).permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    EXPECT_FALSE(KCGenFileUtils::FileSetReadOnlyFlag(dir.path() / "missing", false));
}

TEST(FileUtils, FailedCopyLeavesTargetAsItWas) {
    ScratchDir dir;
    const fs::path to = dir.path() / "to";
    WriteAll(to, "keep me");
    fs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(KCGenFileUtils::Copy_File(dir.path() / "missing", to, 0));
    EXPECT_FALSE(KCGenFileUtils::Copy_File(dir.path() / "folder", to, 0));
    // A FIFO with no writer is refused at once instead of blocking the open.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(KCGenFileUtils::Copy_File(dir.path() / "fifo", to, 0));
    fs::remove(dir.path() / "fifo");
    // Copying onto a folder fails too and leaves no temporary file.
    WriteAll(dir.path() / "from", "data");
    EXPECT_FALSE(KCGenFileUtils::Copy_File(dir.path() / "from", dir.path() / "folder", 0));
    EXPECT_EQ(dir.EntryCount(), 3u);

    // A failure inside the write (here the fsync) keeps the old bytes.
    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Sync, 1);
    Gen::ScopedFileOps use(&failing);
    EXPECT_FALSE(KCGenFileUtils::Copy_File(dir.path() / "from", to, 0));
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(ReadAll(to), "keep me");
    EXPECT_EQ(dir.EntryCount(), 3u);
}

TEST(FileUtils, CopyCreatesAMissingTarget) {
    ScratchDir dir;
    WriteAll(dir.path() / "from", "");
    ASSERT_TRUE(KCGenFileUtils::Copy_File(dir.path() / "from", dir.path() / "to", 0));
    EXPECT_TRUE(KCGenFileUtils::FileExists(dir.path() / "to", true));
    EXPECT_EQ(ReadAll(dir.path() / "to"), "");
}

}  // namespace
