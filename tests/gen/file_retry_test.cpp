// The one rule for a file another program holds for a moment, through the
// file seam: an open, a read, the rename of a replace, the temporary file's
// removal and the lock file's open that fail a number of times with EBUSY
// (what a Windows sharing violation becomes) are tried again with growing
// pauses, and give up after ten tries with "in use by another program".
#include "platform/gen/file_retry.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>

#include "platform/gen/file_lock.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using Kind = Gen::FailingFileOps::Kind;
using std::chrono::milliseconds;

namespace {

TEST(InUseRetry, TheDelaysGrowAndStayWithinASecondAndAHalf) {
    milliseconds total{0};
    for (int n = 1; n < Gen::kInUseTries; ++n) {
        EXPECT_GT(Gen::InUseDelay(n), Gen::InUseDelay(n - 1));
        total += Gen::InUseDelay(n);
    }
    EXPECT_EQ(Gen::kInUseTries, 10);
    EXPECT_EQ(total, milliseconds(1125));
    EXPECT_TRUE(Gen::IsInUse(EBUSY));
    EXPECT_FALSE(Gen::IsInUse(ENOENT));
    EXPECT_FALSE(Gen::IsInUse(EIO));
}

// Each step fails `times` times in a row with EBUSY: nine are waited out,
// ten are one too many.
struct HeldStep {
    Kind kind;
    int times;
    bool bDone;
};

void PrintTo(const HeldStep& c, std::ostream* os) {
    *os << (c.kind == Kind::Open   ? "open"
            : c.kind == Kind::Read ? "read"
                                   : "rename")
        << "-" << c.times << "-times";
}

class HeldSteps : public ::testing::TestWithParam<HeldStep> {
  protected:
    lkptest::ScratchDir m_dir;
};

TEST_P(HeldSteps, AreTriedAgainUntilTheHolderLetsGoOrTheTriesAreSpent) {
    const HeldStep c = GetParam();
    const fs::path file = m_dir.Write("settings.xml", "old");
    Gen::FailingFileOps held(c.kind, 1, EBUSY, c.times);
    Gen::ScopedFileOps use(&held);
    Gen::FileResult result;
    if (c.kind == Kind::Rename) {
        result = Gen::WriteFileAtomicallyResult(file, "new");
        EXPECT_EQ(lkptest::ReadAll(file), c.bDone ? "new" : "old");
        EXPECT_EQ(m_dir.EntryCount(), 1u);  // no temporary file left
    } else {
        std::string bytes;
        result = Gen::ReadRegularFileResult(file, &bytes);
        EXPECT_EQ(bytes, c.bDone ? "old" : "");
    }
    EXPECT_EQ(held.Failures(), std::min(c.times, Gen::kInUseTries));
    EXPECT_EQ(held.Pauses(), std::min(c.times, Gen::kInUseTries - 1));
    EXPECT_LE(held.Paused(), milliseconds(1500));
    if (c.bDone) {
        EXPECT_TRUE(result.ok()) << result.Message(file);
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.Message(file).find("in use by another program"), std::string::npos)
            << result.Message(file);
        EXPECT_EQ(result.Message(file).find("busy"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    File, HeldSteps,
    ::testing::Values(HeldStep{Kind::Open, 1, true}, HeldStep{Kind::Open, 9, true},
                      HeldStep{Kind::Open, 10, false}, HeldStep{Kind::Read, 3, true},
                      HeldStep{Kind::Read, 10, false}, HeldStep{Kind::Rename, 2, true},
                      HeldStep{Kind::Rename, 9, true}, HeldStep{Kind::Rename, 10, false}));

// A write that fails leaves no temporary file, also while the removal is held
// for a moment.
class FailedSyncHeldRemove : public Gen::FailingFileOps {
  public:
    FailedSyncHeldRemove() : FailingFileOps(Kind::Remove, 1, EBUSY, 4) {}
    bool Sync(int) override {
        errno = EIO;
        return false;
    }
};

TEST(InUseRetry, TheTemporaryFileIsRemovedOnceTheHolderLetsGo) {
    lkptest::ScratchDir dir;
    const fs::path file = dir.Write("settings.xml", "old");
    FailedSyncHeldRemove ops;
    Gen::ScopedFileOps use(&ops);
    const Gen::FileResult result = Gen::WriteFileAtomicallyResult(file, "new");
    ASSERT_EQ(result.issues.size(), 1u) << result.Message(file);
    EXPECT_EQ(result.First()->detail, "cannot flush the temporary file to disk");
    EXPECT_EQ(ops.Pauses(), 4);
    EXPECT_EQ(dir.EntryCount(), 1u);
    EXPECT_EQ(lkptest::ReadAll(file), "old");
}

TEST(InUseRetry, TheLockFileIsOpenedOnceTheHolderLetsGo) {
    lkptest::ScratchDir dir;
    Gen::FailingFileOps held(Kind::Open, 1, EBUSY, 3);
    Gen::ScopedFileOps use(&held);
    Gen::FileLock lock(dir / "settings.xml");
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(held.Pauses(), 3);
}

#if !defined(_WIN32)
// On POSIX a refused permission is a permission: said at once, not waited on.
TEST(InUseRetry, APosixPermissionIsNotWaitedOn) {
    lkptest::ScratchDir dir;
    const fs::path file = dir.Write("settings.xml", "old");
    Gen::FailingFileOps denied(Kind::Open, 1, EACCES, 100);
    Gen::ScopedFileOps use(&denied);
    std::string bytes;
    const Gen::FileResult result = Gen::ReadRegularFileResult(file, &bytes);
    EXPECT_EQ(denied.Pauses(), 0);
    EXPECT_EQ(result.Message(file), file.string() + ": no permission to read it");
}
#endif

}  // namespace
