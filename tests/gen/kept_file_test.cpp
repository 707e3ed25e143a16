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

// The copy goes through the file seam: a failure at any of its steps either
// leaves no file under the kept name or (a failure the copy does not depend
// on) a whole copy; never a partial one.
TEST(KeptFileCopy, FailedStepLeavesNoPartialCopy) {
    lkptest::ScratchDir dir;
    const std::string bytes(5000, 'x');
    const fs::path file = dir.Write("s.xml", bytes);
    const fs::path name = dir.path() / "s.xml.damaged";
    Gen::FailingFileOps counting;
    fs::path kept;
    int error = 0;
    {
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(Gen::KeepCopyBeside(file, ".damaged", &kept, &error));
    }
    fs::remove(kept);
    const int total = counting.Calls(Kind::Any);
    ASSERT_GT(total, 3);
    int failures = 0;
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        Gen::FailingFileOps failing(Kind::Any, n);
        bool bKept = false;
        {
            Gen::ScopedFileOps use(&failing);
            bKept = Gen::KeepCopyBeside(file, ".damaged", &kept, &error);
        }
        EXPECT_TRUE(failing.Failed());
        if (bKept) {
            EXPECT_EQ(ReadAll(name), bytes);
            fs::remove(name);
        } else {
            ++failures;
            EXPECT_FALSE(fs::exists(name));
        }
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
