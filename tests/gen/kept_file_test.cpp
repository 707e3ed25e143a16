#include "platform/gen/kept_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/gen/file_ops.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Kind = Gen::FailingFileOps::Kind;
using lkptest::ReadAll;

// Each way of keeping: the hard link first, and the copy alone.
using KeepFn = bool (*)(const fs::path&, std::string_view, fs::path*, int*);
class KeptFile : public ::testing::TestWithParam<KeepFn> {};

TEST_P(KeptFile, TakesTheFirstFreeNameAndNeverReplacesAnEarlierOne) {
    lkptest::ScratchDir dir;
    const fs::path file = dir.Write("s.xml", "damaged one");
    dir.Write("s.xml.damaged", "kept before");
    dir.Write("s.xml.damaged.1", "kept before that");
    fs::path kept;
    int error = 0;
    ASSERT_TRUE(GetParam()(file, ".damaged", &kept, &error)) << error;
    EXPECT_EQ(kept, dir.path() / "s.xml.damaged.2");
    EXPECT_EQ(ReadAll(kept), "damaged one");
    EXPECT_EQ(ReadAll(dir.path() / "s.xml.damaged"), "kept before");
    EXPECT_EQ(ReadAll(dir.path() / "s.xml.damaged.1"), "kept before that");
    EXPECT_EQ(ReadAll(file), "damaged one");

    // Replacing the file afterwards (as a write does, by rename) leaves the kept bytes.
    const fs::path fresh = dir.Write("new", "new content");
    fs::rename(fresh, file);
    EXPECT_EQ(ReadAll(kept), "damaged one");
}

TEST_P(KeptFile, KeepsTheTargetOfALink) {
    lkptest::ScratchDir dir;
    const fs::path target = dir.Write("target.xml", "the bytes");
    const fs::path link = dir.path() / "link.xml";
    fs::create_symlink(target, link);
    fs::path kept;
    int error = 0;
    ASSERT_TRUE(GetParam()(link, ".damaged", &kept, &error)) << error;
    EXPECT_EQ(kept, dir.path() / "link.xml.damaged");
    EXPECT_FALSE(fs::is_symlink(kept));
    // The target is then replaced: the kept file still holds its old bytes.
    const fs::path fresh = dir.Write("new", "other");
    fs::rename(fresh, target);
    EXPECT_EQ(ReadAll(kept), "the bytes");
}

TEST_P(KeptFile, FailureLeavesNoNameBehind) {
    lkptest::ScratchDir dir;
    fs::path kept;
    int error = 0;
    EXPECT_FALSE(GetParam()(dir.path() / "none.xml", ".damaged", &kept, &error));
    EXPECT_EQ(error, ENOENT);

    const fs::path file = dir.Write("s.xml", "bytes");
    Gen::FailingFileOps failing(Kind::SyncDir, 1);
    {
        Gen::ScopedFileOps use(&failing);
        EXPECT_FALSE(GetParam()(file, ".damaged", &kept, &error));
    }
    EXPECT_TRUE(failing.Failed());
    EXPECT_FALSE(fs::exists(dir.path() / "s.xml.damaged"));
    EXPECT_EQ(ReadAll(file), "bytes");
}

INSTANTIATE_TEST_SUITE_P(LinkOrCopy, KeptFile,
                         ::testing::Values(&Gen::KeepFileBeside, &Gen::KeepCopyBeside));

// The copy writes through the file seam: a failure at any of its steps leaves
// no partial copy under the kept name.
TEST(KeptFileCopy, FailedStepLeavesNoPartialCopy) {
    lkptest::ScratchDir dir;
    const fs::path file = dir.Write("s.xml", std::string(5000, 'x'));
    Gen::FailingFileOps counting;
    fs::path kept;
    int error = 0;
    {
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(Gen::KeepCopyBeside(file, ".damaged", &kept, &error));
    }
    fs::remove(kept);
    for (const Kind kind : {Kind::Open, Kind::Write, Kind::Sync, Kind::Close}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Gen::FailingFileOps failing(kind, 1);
        {
            Gen::ScopedFileOps use(&failing);
            EXPECT_FALSE(Gen::KeepCopyBeside(file, ".damaged", &kept, &error));
        }
        EXPECT_TRUE(failing.Failed());
        EXPECT_FALSE(fs::exists(dir.path() / "s.xml.damaged"));
    }
}

}  // namespace
