#include "platform/gen/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;
using Kind = Gen::FailingFileOps::Kind;

namespace {

class AtomicWrite : public ::testing::Test {
  protected:
    fs::path Target() const { return m_dir.path() / "settings.xml"; }
    fs::path Temp() const { return m_dir.path() / "settings.xml.tmp"; }
    ScratchDir m_dir;
};

TEST_F(AtomicWrite, ReplacesTargetKeepingItsPermissions) {
    WriteAll(Target(), "old");
    fs::permissions(Target(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "new contents", Temp()));
    EXPECT_EQ(ReadAll(Target()), "new contents");
    EXPECT_EQ(fs::status(Target()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(AtomicWrite, NewFileGetsDefaultPermissionsLessUmask) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "x", Temp()));
    EXPECT_EQ(static_cast<unsigned>(fs::status(Target()).permissions()), 0644u & ~mask);
}

TEST_F(AtomicWrite, WritesLargeContentInChunks) {
    std::string big(3 * (1 << 20) + 17, 'a');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i % 26);
    Gen::FailingFileOps counting;
    Gen::ScopedFileOps use(&counting);
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), big, Temp()));
    EXPECT_EQ(counting.Calls(Kind::Write), 4);
    EXPECT_EQ(ReadAll(Target()), big);
}

TEST_F(AtomicWrite, ReplacesAStaleTempFile) {
    WriteAll(Temp(), "left over by a crash");
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "fresh", Temp()));
    EXPECT_EQ(ReadAll(Target()), "fresh");
    EXPECT_FALSE(fs::exists(Temp()));
}

// Fails each call of a clean run in turn: before the rename the old file stays
// byte-identical and no temporary file remains; a failed folder sync comes
// after the rename, so the file is then complete and new, never half-written.
TEST_F(AtomicWrite, FailureAtEveryStepLeavesOldFileOrCompleteNewOne) {
    const std::string oldBytes = "<old>settings</old>";
    const std::string newBytes(2 * (1 << 20) + 5, 'n');
    WriteAll(Target(), oldBytes);
    fs::permissions(Target(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto perms = fs::status(Target()).permissions();

    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(Gen::WriteFileAtomically(Target(), newBytes, Temp()));
    }
    const int total = counting.Calls(Kind::Any);
    ASSERT_EQ(total, 8);  // open, 3 writes, fsync, close, rename, folder sync
    ASSERT_EQ(counting.Calls(Kind::SyncDir), 1);

    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        WriteAll(Target(), oldBytes);
        Gen::FailingFileOps failing(Kind::Any, n);
        Gen::ScopedFileOps use(&failing);
        EXPECT_FALSE(Gen::WriteFileAtomically(Target(), newBytes, Temp()));
        EXPECT_TRUE(failing.Failed());
        EXPECT_FALSE(fs::exists(Temp()));
        EXPECT_EQ(fs::status(Target()).permissions(), perms);
        if (n < total) {
            EXPECT_EQ(ReadAll(Target()), oldBytes);
        } else {
            EXPECT_EQ(ReadAll(Target()), newBytes);
        }
    }
}

// Pieces of any size come out as their concatenation, in whole 1 MiB writes
// but the last.
TEST_F(AtomicWrite, WriterJoinsPiecesInFullChunks) {
    const std::size_t sizes[] = {1, (1 << 20) + (1 << 19), 700 * 1024, 3, 0, 2 << 20};
    std::string all;
    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        Gen::AtomicFileWriter out(Target(), Temp());
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            std::string piece(sizes[i], static_cast<char>('a' + i));
            if (!piece.empty()) piece.back() = '|';
            all += piece;
            ASSERT_TRUE(out.Append(piece));
        }
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(ReadAll(Target()), all);
    EXPECT_EQ(counting.Calls(Kind::Write),
              static_cast<int>((all.size() + (1 << 20) - 1) / (1 << 20)));
    EXPECT_FALSE(fs::exists(Temp()));
}

// A writer given up before Commit, or failing at any step, leaves the old file
// and no temporary file; once a step has failed, nothing more is accepted.
TEST_F(AtomicWrite, WriterFailingOrAbandonedLeavesOldFile) {
    const std::string oldBytes = "<old/>";
    const std::string piece((1 << 20) - 3, 'p');
    WriteAll(Target(), oldBytes);
    {
        Gen::AtomicFileWriter out(Target(), Temp());
        ASSERT_TRUE(out.Append(piece) && out.Append(piece));
    }
    EXPECT_EQ(ReadAll(Target()), oldBytes);
    EXPECT_FALSE(fs::exists(Temp()));

    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        Gen::AtomicFileWriter out(Target(), Temp());
        ASSERT_TRUE(out.Append(piece) && out.Append(piece) && out.Append(piece) && out.Commit());
    }
    const int total = counting.Calls(Kind::Any);
    ASSERT_EQ(counting.Calls(Kind::Write), 3);
    for (int n = 1; n < total; ++n) {  // the last, the folder sync, follows the rename
        SCOPED_TRACE(n);
        WriteAll(Target(), oldBytes);
        Gen::FailingFileOps failing(Kind::Any, n);
        Gen::ScopedFileOps use(&failing);
        bool ok = true;
        {
            Gen::AtomicFileWriter out(Target(), Temp());
            for (int i = 0; i < 3; ++i) {
                const bool appended = out.Append(piece);
                EXPECT_TRUE(appended || failing.Failed());
                ok = ok && appended;
            }
            ok = out.Commit() && ok;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(failing.Failed());
        EXPECT_EQ(ReadAll(Target()), oldBytes);
        EXPECT_FALSE(fs::exists(Temp()));
    }
}

TEST_F(AtomicWrite, FailsInAMissingFolder) {
    const fs::path target = m_dir.path() / "no" / "such.xml";
    EXPECT_FALSE(Gen::WriteFileAtomically(target, "x", m_dir.path() / "no" / "such.tmp"));
    EXPECT_EQ(m_dir.EntryCount(), 0u);
}

TEST(FailingFileOps, FailsOnlyTheChosenCallOfItsKind) {
    ScratchDir dir;
    Gen::FailingFileOps failing(Kind::Remove, 2);
    WriteAll(dir.path() / "a", "");
    WriteAll(dir.path() / "b", "");
    EXPECT_TRUE(failing.Remove(dir.path() / "a"));
    EXPECT_FALSE(failing.Remove(dir.path() / "b"));
    EXPECT_TRUE(fs::exists(dir.path() / "b"));
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(failing.Calls(Kind::Remove), 2);
    EXPECT_EQ(failing.Calls(Kind::Any), 2);
}

TEST(FileOps, SetCurrentReturnsPreviousAndNullRestoresReal) {
    Gen::FileOps& real = Gen::FileOps::Current();
    Gen::FailingFileOps a, b;
    EXPECT_EQ(Gen::FileOps::SetCurrent(&a), nullptr);
    EXPECT_EQ(&Gen::FileOps::Current(), &a);
    EXPECT_EQ(Gen::FileOps::SetCurrent(&b), &a);
    EXPECT_EQ(Gen::FileOps::SetCurrent(nullptr), &b);
    EXPECT_EQ(&Gen::FileOps::Current(), &real);
}

}  // namespace
