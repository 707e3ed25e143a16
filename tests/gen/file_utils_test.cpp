/*
 * Checks path splitting and joining, copying with permissions, and whole-file reads into a string,
 * a raw buffer or a described result. Tests that touch the disk each build their own ScratchDir
 * and compare bytes, modes and the number of names left in it. To reach failures a real disk
 * rarely gives, a FailingFileOps is set to fail a chosen call and put in place through
 * ScopedFileOps for the length of a scope. The seam object is declared before the scope that
 * points to it, so it outlives that use.
 */
#include "platform/gen/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gen/file_ops.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;

namespace {

// One path and the four parts expected from it. The table fills it by position, so the order of
// the fields matters.
struct SplitCase {
    std::u16string path, drive, dir, name, ext;
};

// Rules the rows pin down: both slashes separate, the folder keeps its last separator, and the
// extension starts at the last dot of the name, dot included. "Positions.tar.gz" thus gives
// "Positions.tar" and ".gz", while the dot in "/opt/app.d/" belongs to the folder. A leading dot
// starts no extension (".profile"), nor does "..", yet "b." yields "." so that joining can restore
// the path.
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
        // Starting from "?" shows that a part the path lacks is set to empty, not left untouched.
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
    // The folder has no closing separator and the extension no dot, so both are added; the next
    // case adds a backslash instead, and no second dot because ".xml" already has one.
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
    // The length 9 (3 + 1 + 5) is needed: built from the bare literal, the string would end at the
    // zero byte and the test would no longer cover binary content.
    WriteAll(from, std::string("new\0bytes", 9));
    WriteAll(to, "old old old");
    fs::permissions(from, fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(KCGenFileUtils::Copy_File(from, to, 0));
    EXPECT_EQ(ReadAll(to), std::string("new\0bytes", 9));
    EXPECT_EQ(fs::status(to).permissions(), fs::perms::owner_read | fs::perms::group_read);
    // Two names, source and target: the copy left no temporary file.
    EXPECT_EQ(dir.EntryCount(), 2u);

    // Clearing the read-only flag gives the owner write permission back.
    EXPECT_TRUE(KCGenFileUtils::FileSetReadOnlyFlag(to, false));
    EXPECT_TRUE((fs::status(to).permissions() & fs::perms::owner_write) != fs::perms::none);
    EXPECT_TRUE(KCGenFileUtils::FileSetReadOnlyFlag(to, true));
    // Setting the flag must clear write permission for owner, group and others alike, not just the
    // owner bit that clearing it gave back.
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
    // Taken away so that the later counts of three stand for "to", "folder" and "from".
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

// The whole-file read goes through the file seam: a failure at any step
// (open, fstat, any read) fails it with that step's error and no bytes; a
// failed close after a whole read loses nothing and does not fail it.
TEST(FileUtils, ReadRegularFileFailsAtEveryStepThroughTheSeam) {
    ScratchDir dir;
    // 204811 bytes: three full pieces of 65536 and a rest of 8203, so a read in 64 KiB pieces must
    // join four of them.
    std::string content(200 * 1024 + 11, 'r');
    // Every 997th byte takes the low byte of its index (229 at 997), so pieces swapped or repeated
    // would not compare equal as a run of one letter would.
    for (std::size_t i = 0; i < content.size(); i += 997) content[i] = static_cast<char>(i);
    const fs::path file = dir.Write("settings.xml", content);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);

    using Kind = Gen::FailingFileOps::Kind;
    // With no failure set it only counts the calls, which gives the loop below its range.
    Gen::FailingFileOps counting;
    std::string bytes;
    unsigned mode = 0;
    {
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(Gen::ReadRegularFile(file, &bytes, nullptr, &mode));
    }
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(mode, 0440u);
    ASSERT_EQ(counting.Calls(Kind::Open), 1);
    ASSERT_EQ(counting.Calls(Kind::Fstat), 1);
    ASSERT_EQ(counting.Calls(Kind::Read), 5);  // four of 64 KiB or less, then the end
    ASSERT_EQ(counting.Calls(Kind::Close), 1);
    const int total = counting.Calls(Kind::Any);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        // Call 1 is the open and gets an error of its own, so the check on the error shows that
        // the failing step's code is passed on. Neither code is EBUSY, which would be tried again.
        Gen::FailingFileOps failing(Kind::Any, n, n == 1 ? EACCES : EIO);
        Gen::ScopedFileOps use(&failing);
        // Old content that a failed read must clear.
        bytes = "stale";
        int error = 0;
        const bool read = Gen::ReadRegularFile(file, &bytes, &error);
        EXPECT_TRUE(failing.Failed());
        if (n == total) {  // the close
            EXPECT_TRUE(read);
            EXPECT_EQ(bytes, content);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, n == 1 ? EACCES : EIO);
            EXPECT_EQ(bytes, "");
        }
    }
}

// Into bytes not zeroed first: the same bytes, a terminator after them, and
// nothing left in hand when a step fails.
TEST(FileUtils, ReadRegularFileIntoRawBytes) {
    ScratchDir dir;
    std::string content(200 * 1024 + 11, 'r');
    for (std::size_t i = 0; i < content.size(); i += 997) content[i] = static_cast<char>(i);
    const fs::path file = dir.Write("settings.xml", content);
    std::unique_ptr<char[]> data;
    std::size_t size = 7;
    ASSERT_TRUE(Gen::ReadRegularFile(file, &data, &size));
    ASSERT_EQ(size, content.size());
    EXPECT_EQ(std::string_view(data.get(), size), content);
    // The buffer holds one byte more than the size reported, and the terminator is not counted in
    // it.
    EXPECT_EQ(data[size], '\0');
    ASSERT_TRUE(Gen::ReadRegularFile(dir.Write("empty.xml", ""), &data, &size));
    EXPECT_EQ(size, 0u);
    // An empty file still yields a buffer, holding just the terminator; a null pointer is left to
    // mean failure.
    EXPECT_EQ(data[0], '\0');

    int error = 0;
    // The buffer from the empty file is still held here, so the null check proves that a failure
    // releases it.
    EXPECT_FALSE(Gen::ReadRegularFile(dir / "none.xml", &data, &size, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(Gen::ReadRegularFile(dir.path(), &data, &size, &error));
    EXPECT_EQ(error, EISDIR);
    for (int n = 1; n <= 3; ++n) {  // the first, a middle and the last piece
        SCOPED_TRACE(n);
        Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Read, n, EIO);
        Gen::ScopedFileOps use(&failing);
        EXPECT_FALSE(Gen::ReadRegularFile(file, &data, &size, &error));
        EXPECT_EQ(error, EIO);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(FileUtils, ReadRegularFileResultSaysWhatIsThere) {
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        Gen::FileProblem what;
        std::string detail;
    };
    const Case cases[] = {
        {dir / "missing", Gen::FileProblem::eMissing, "no such file"},
        {dir / "folder", Gen::FileProblem::eNotReadable, "is a folder"},
        {dir / "fifo", Gen::FileProblem::eNotReadable, "is not a regular file"},
        {dir / "missing" / "x", Gen::FileProblem::eMissing, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string bytes;
        const Gen::FileResult r = Gen::ReadRegularFileResult(c.path, &bytes);
        // Asserted, not just expected, because First() is dereferenced next.
        ASSERT_EQ(r.issues.size(), 1u);
        EXPECT_EQ(r.First()->what, c.what);
        EXPECT_EQ(r.First()->detail, c.detail);
    }
    // A failed open says what to look at, in plain words.
    const fs::path file = dir.Write("f", "x");
    struct Failure {
        int error;
        Gen::FileProblem what;
        std::string message;
    };
    const Failure failures[] = {
        {EACCES, Gen::FileProblem::eNotReadable, "no permission to read it"},
        {EBUSY, Gen::FileProblem::eInUse, "in use by another program"},
        {EIO, Gen::FileProblem::eNotReadable, "cannot read (Input/output error)"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.message);
        // Fails up to 100 opens in a row: EBUSY is retried, so a single failure would be waited
        // out and the read would succeed.
        Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Open, 1, f.error, 100);
        Gen::ScopedFileOps use(&failing);
        std::string bytes;
        const Gen::FileResult r = Gen::ReadRegularFileResult(file, &bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.First()->what, f.what);
        EXPECT_EQ(r.First()->Describe(), f.message);
        // A file in use counts as unreadable too, and none of these open errors may be taken for
        // damaged content.
        EXPECT_TRUE(r.IsUnreadable());
        EXPECT_FALSE(r.IsDamaged());
    }
}

TEST(FileUtils, CopyCreatesAMissingTarget) {
    ScratchDir dir;
    WriteAll(dir.path() / "from", "");
    ASSERT_TRUE(KCGenFileUtils::Copy_File(dir.path() / "from", dir.path() / "to", 0));
    // Existence is checked apart from the content, as an empty string alone would not prove that a
    // file was made.
    EXPECT_TRUE(KCGenFileUtils::FileExists(dir.path() / "to", true));
    EXPECT_EQ(ReadAll(dir.path() / "to"), "");
}

}  // namespace
