#include "platform/gen/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;
using Kind = Gen::FailingFileOps::Kind;
using Gen::FileProblem;

namespace {

// The pid of a child that has exited and been reaped: a process that no longer exists.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string Reason(const Gen::FileResult& r) { return r.ok() ? "" : r.First()->reason; }

class AtomicWrite : public ::testing::Test {
  protected:
    fs::path Target() const { return m_dir.path() / "settings.xml"; }
    // True when the folder holds nothing but `n` entries (no temporary file).
    bool OnlyEntries(std::size_t n) const { return m_dir.EntryCount() == n; }
    ScratchDir m_dir;
};

TEST_F(AtomicWrite, ReplacesTargetKeepingItsPermissions) {
    WriteAll(Target(), "old");
    fs::permissions(Target(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "new contents"));
    EXPECT_EQ(ReadAll(Target()), "new contents");
    EXPECT_EQ(fs::status(Target()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(OnlyEntries(1));
}

TEST_F(AtomicWrite, NewFileGetsDefaultPermissionsLessUmask) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "x"));
    EXPECT_EQ(static_cast<unsigned>(fs::status(Target()).permissions()), 0644u & ~mask);
}

TEST_F(AtomicWrite, WritesLargeContentInChunks) {
    std::string big(3 * (1 << 20) + 17, 'a');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i % 26);
    Gen::FailingFileOps counting;
    Gen::ScopedFileOps use(&counting);
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), big));
    EXPECT_EQ(counting.Calls(Kind::Write), 4);
    EXPECT_EQ(ReadAll(Target()), big);
}

// Each writer makes its own temporary file beside the target, named for its
// process, so two writers at once never share one; the last rename stays.
TEST_F(AtomicWrite, TemporaryFilesAreUniqueAndNamedForTheProcess) {
    const std::string prefix = "settings.xml." + std::to_string(::getpid()) + ".";
    Gen::AtomicFileWriter first(Target());
    Gen::AtomicFileWriter second(Target());
    ASSERT_FALSE(first.TempFile().empty());
    ASSERT_FALSE(second.TempFile().empty());
    EXPECT_NE(first.TempFile(), second.TempFile());
    for (const fs::path& temp : {first.TempFile(), second.TempFile()}) {
        EXPECT_EQ(temp.parent_path(), m_dir.path());
        const std::string name = temp.filename().string();
        EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
        EXPECT_EQ(name.size(), prefix.size() + 6 + 4) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    }
    EXPECT_TRUE(OnlyEntries(2));
    ASSERT_TRUE(first.Append("first") && second.Append("second"));
    ASSERT_TRUE(second.Commit());
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(ReadAll(Target()), "first");
    EXPECT_TRUE(OnlyEntries(1));
}

// A temporary file is removed only when the process named in it is gone and
// no writer holds its lock; anything else that looks like one stays.
TEST_F(AtomicWrite, RemovesOnlyProvablyStaleTemporaryFiles) {
    const std::string dead = std::to_string(DeadPid());
    const std::string live = std::to_string(::getpid());
    const fs::path stale = m_dir.Write("settings.xml." + dead + ".abc123.tmp", "stale");
    const std::string keep[] = {
        "settings.xml." + live + ".abc123.tmp",  // a live process's
        "settings.xml." + dead + ".locked.tmp",  // locked by a writer in another pid namespace
        "settings.xml.tmp",                      // no process named: cannot be judged
        "settings.xml." + dead + ".ABC123.tmp",  // not of the writer's shape
        "settings.xml." + dead + ".abc12.tmp",   // nor this
        "other.xml." + dead + ".abc123.tmp",     // another file's
    };
    for (const std::string& name : keep) m_dir.Write(name, "keep");
    const int locked = ::open((m_dir / keep[1]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "fresh"));
    EXPECT_EQ(ReadAll(Target()), "fresh");
    EXPECT_FALSE(fs::exists(stale));
    for (const std::string& name : keep) EXPECT_TRUE(fs::exists(m_dir / name)) << name;
    EXPECT_TRUE(OnlyEntries(1 + std::size(keep)));
    ::close(locked);
    // Unlocked now, and its process is gone: the next writer removes it.
    EXPECT_EQ(Gen::RemoveStaleTempFiles(Target()), 1);
    EXPECT_FALSE(fs::exists(m_dir / keep[1]));
}

// The folder is looked through at the first write of a destination in a
// process only: a leftover that turns up later is the next process's to
// remove (or RemoveStaleTempFiles's, called as such).
TEST_F(AtomicWrite, LooksForStaleTemporaryFilesOncePerDestination) {
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "first"));
    const fs::path later = m_dir.Write("settings.xml." + std::to_string(DeadPid()) + ".abc123.tmp",
                                       "left by a writer killed since");
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "second"));
    EXPECT_TRUE(fs::exists(later));
    const fs::path other = m_dir / "other.xml";
    const fs::path otherLater = m_dir.Write(
        "other.xml." + std::to_string(DeadPid()) + ".abc123.tmp", "another file's leftover");
    ASSERT_TRUE(Gen::WriteFileAtomically(other, "first of its own"));
    EXPECT_FALSE(fs::exists(otherLater));
    EXPECT_EQ(Gen::RemoveStaleTempFiles(Target()), 1);
    EXPECT_TRUE(OnlyEntries(2));
}

// Fails each call of a clean run in turn: before the rename the old file stays
// byte-identical and no temporary file remains; a failed folder sync comes
// after the rename, so the file is then complete and new, never half-written.
// Each failure is reported with its step and the system's text.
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
        ASSERT_TRUE(Gen::WriteFileAtomicallyResult(Target(), newBytes).ok());
    }
    const int total = counting.Calls(Kind::Any);
    ASSERT_EQ(total, 8);  // open, 3 writes, fsync, close, rename, folder sync
    ASSERT_EQ(counting.Calls(Kind::SyncDir), 1);

    const char* steps[] = {"cannot create a temporary file",
                           "cannot write the temporary file",
                           "cannot write the temporary file",
                           "cannot write the temporary file",
                           "cannot flush the temporary file to disk",
                           "cannot close the temporary file",
                           "cannot rename the temporary file over the file",
                           "the file is replaced, but its folder could not be flushed to disk"};
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        WriteAll(Target(), oldBytes);
        Gen::FailingFileOps failing(Kind::Any, n);
        Gen::ScopedFileOps use(&failing);
        const Gen::FileResult result = Gen::WriteFileAtomicallyResult(Target(), newBytes);
        EXPECT_TRUE(failing.Failed());
        ASSERT_EQ(result.issues.size(), 1u);
        EXPECT_EQ(result.First()->what, FileProblem::eWriteFailed);
        EXPECT_EQ(result.First()->detail.rfind(steps[n - 1], 0), 0u) << result.First()->detail;
        EXPECT_EQ(result.First()->reason, "Input/output error");
        EXPECT_TRUE(OnlyEntries(1));
        EXPECT_EQ(fs::status(Target()).permissions(), perms);
        if (n < total) {
            EXPECT_EQ(ReadAll(Target()), oldBytes);
        } else {
            EXPECT_EQ(ReadAll(Target()), newBytes);
        }
    }
}

// The reason is the system's text of the step that failed: a full disk, and a
// real file-size limit (EFBIG, in a child so that the limit stays there).
TEST_F(AtomicWrite, ReportsTheSystemsReason) {
    WriteAll(Target(), "old");
    {
        Gen::FailingFileOps full(Kind::Write, 1, ENOSPC);
        Gen::ScopedFileOps use(&full);
        const Gen::FileResult r = Gen::WriteFileAtomicallyResult(Target(), "new");
        EXPECT_EQ(Reason(r), "No space left on device");
        EXPECT_EQ(
            r.Message(Target()),
            Target().string() + ": cannot write the temporary file (No space left on device)");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Gen::FileResult r = Gen::WriteFileAtomicallyResult(Target(), std::string(5000, 'x'));
        ::_exit(Reason(r) == std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the reason was not \"File too large\"";
    EXPECT_EQ(ReadAll(Target()), "old");
    EXPECT_TRUE(OnlyEntries(1));
}

// Pieces of any size come out as their concatenation, in whole 1 MiB writes
// but the last.
TEST_F(AtomicWrite, WriterJoinsPiecesInFullChunks) {
    const std::size_t sizes[] = {1, (1 << 20) + (1 << 19), 700 * 1024, 3, 0, 2 << 20};
    std::string all;
    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        Gen::AtomicFileWriter out(Target());
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            std::string piece(sizes[i], static_cast<char>('a' + i));
            if (!piece.empty()) piece.back() = '|';
            all += piece;
            ASSERT_TRUE(out.Append(piece));
        }
        ASSERT_TRUE(out.Commit());
        EXPECT_TRUE(out.Result().ok());
    }
    EXPECT_EQ(ReadAll(Target()), all);
    EXPECT_EQ(counting.Calls(Kind::Write),
              static_cast<int>((all.size() + (1 << 20) - 1) / (1 << 20)));
    EXPECT_TRUE(OnlyEntries(1));
}

// A writer given up before Commit, or failing at any step, leaves the old file
// and no temporary file; once a step has failed, nothing more is accepted.
TEST_F(AtomicWrite, WriterFailingOrAbandonedLeavesOldFile) {
    const std::string oldBytes = "<old/>";
    const std::string piece((1 << 20) - 3, 'p');
    WriteAll(Target(), oldBytes);
    {
        Gen::AtomicFileWriter out(Target());
        ASSERT_TRUE(out.Append(piece) && out.Append(piece));
    }
    EXPECT_EQ(ReadAll(Target()), oldBytes);
    EXPECT_TRUE(OnlyEntries(1));

    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        Gen::AtomicFileWriter out(Target());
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
            Gen::AtomicFileWriter out(Target());
            for (int i = 0; i < 3; ++i) {
                const bool appended = out.Append(piece);
                EXPECT_TRUE(appended || failing.Failed());
                ok = ok && appended;
            }
            ok = out.Commit() && ok;
            EXPECT_FALSE(out.Result().ok());
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(failing.Failed());
        EXPECT_EQ(ReadAll(Target()), oldBytes);
        EXPECT_TRUE(OnlyEntries(1));
    }
}

// A temporary file that cannot be removed after a failure is reported too,
// after the failure itself.
TEST_F(AtomicWrite, ReportsATemporaryFileThatCannotBeRemoved) {
    struct RenameAndRemoveFail : Gen::FileOps {
        bool Rename(const fs::path&, const fs::path&) override {
            errno = EXDEV;
            return false;
        }
        bool Remove(const fs::path&) override {
            errno = EACCES;
            return false;
        }
    } ops;
    Gen::ScopedFileOps use(&ops);
    Gen::AtomicFileWriter out(Target());
    const fs::path temp = out.TempFile();
    EXPECT_FALSE(out.Append("x") && out.Commit());
    ASSERT_EQ(out.Result().issues.size(), 2u);
    EXPECT_EQ(out.Result().issues[0].reason, std::strerror(EXDEV));
    EXPECT_EQ(out.Result().issues[1].detail,
              "the temporary file " + temp.string() + " could not be removed");
    EXPECT_EQ(out.Result().issues[1].reason, std::strerror(EACCES));
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(AtomicWrite, FailsInAMissingFolder) {
    const fs::path target = m_dir.path() / "no" / "such.xml";
    const Gen::FileResult r = Gen::WriteFileAtomicallyResult(target, "x");
    EXPECT_EQ(Reason(r), "No such file or directory");
    EXPECT_TRUE(OnlyEntries(0));
}

// A link at the target is written through: the file it leads to (through a
// chain of relative and absolute links) is replaced and keeps its mode, the
// links stay links; a dangling link creates the file it names.
TEST_F(AtomicWrite, WritesThroughSymbolicLinks) {
    fs::create_directory(m_dir / "real");
    const fs::path file = m_dir.Write("real/settings.xml", "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/settings.xml", m_dir / "link.xml");     // relative
    fs::create_symlink(m_dir / "link.xml", m_dir / "chain.xml");     // absolute, to a link
    fs::create_symlink("real/created.xml", m_dir / "dangling.xml");  // nothing there yet

    struct Case {
        const char* link;
        fs::path file;
    };
    const Case cases[] = {
        {"link.xml", file},
        {"chain.xml", file},
        {"dangling.xml", m_dir / "real" / "created.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string bytes = std::string("through ") + c.link;
        Gen::AtomicFileWriter out(m_dir / c.link);
        EXPECT_EQ(out.Destination(), c.file);
        EXPECT_EQ(fs::canonical(out.TempFile().parent_path()), fs::canonical(m_dir / "real"));
        ASSERT_TRUE(out.Append(bytes) && out.Commit()) << out.Result().Message(c.link);
        EXPECT_TRUE(fs::is_symlink(m_dir / c.link));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file)));
        EXPECT_EQ(ReadAll(c.file), bytes);
        EXPECT_EQ(ReadAll(m_dir / c.link), bytes);
    }
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::read_symlink(m_dir / "link.xml"), "real/settings.xml");
    EXPECT_EQ(m_dir.EntryCount(), 4u);  // the folder and the three links
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "real"), fs::directory_iterator()), 2);

    // A loop of links is refused with the system's reason; nothing is made.
    fs::create_symlink("loop-b", m_dir / "loop-a");
    fs::create_symlink("loop-a", m_dir / "loop-b");
    const Gen::FileResult r = Gen::WriteFileAtomicallyResult(m_dir / "loop-a", "x");
    EXPECT_EQ(Reason(r), std::strerror(ELOOP));
    EXPECT_EQ(m_dir.EntryCount(), 6u);
}

// A regular file without write permission bits is refused, also through a
// link, and left exactly as it is: judged by the mode, so also as root.
TEST_F(AtomicWrite, RefusesAReadOnlyFile) {
    WriteAll(Target(), "keep");
    fs::permissions(Target(), fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink("settings.xml", m_dir / "link.xml");
    for (const fs::path& path : {Target(), m_dir / "link.xml"}) {
        SCOPED_TRACE(path.string());
        Gen::FailingFileOps counting;
        Gen::ScopedFileOps use(&counting);
        const Gen::FileResult r = Gen::WriteFileAtomicallyResult(path, "new");
        ASSERT_EQ(r.issues.size(), 1u);
        EXPECT_EQ(r.First()->what, FileProblem::eReadOnly);
        EXPECT_TRUE(r.IsWriteProblem());
        EXPECT_EQ(counting.Calls(Kind::Any), 0);  // not even a temporary file was made
        EXPECT_EQ(ReadAll(Target()), "keep");
        EXPECT_EQ(fs::status(Target()).permissions(),
                  fs::perms::owner_read | fs::perms::group_read);
    }
    EXPECT_TRUE(OnlyEntries(2));
}

// A folder, and anything else that is not a regular file, a FIFO or a
// character device, is refused and left alone.
TEST_F(AtomicWrite, RefusesAFolder) {
    fs::create_directory(Target());
    const Gen::FileResult r = Gen::WriteFileAtomicallyResult(Target(), "x");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.First()->what, FileProblem::eNotRegular);
    EXPECT_EQ(r.First()->detail, "is a folder, not a regular file; not replaced");
    EXPECT_TRUE(fs::is_directory(Target()));
    EXPECT_TRUE(OnlyEntries(1));
}

// A FIFO is never replaced: with a reader the bytes go into it, in order;
// without one the write fails at once instead of blocking.
TEST_F(AtomicWrite, WritesIntoAFifoAndNeverReplacesIt) {
    ASSERT_EQ(::mkfifo(Target().c_str(), 0600), 0);
    const Gen::FileResult alone = Gen::WriteFileAtomicallyResult(Target(), "nobody reads");
    ASSERT_FALSE(alone.ok());
    EXPECT_EQ(alone.First()->what, FileProblem::eWriteFailed);
    EXPECT_EQ(alone.First()->reason, std::strerror(ENXIO));

    const int reader = ::open(Target().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fs::create_symlink("settings.xml", m_dir / "link");
    ASSERT_TRUE(Gen::WriteFileAtomically(Target(), "first "));
    ASSERT_TRUE(Gen::WriteFileAtomically(m_dir / "link", "second"));
    char buf[64] = {};
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "first second");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Target())));
    EXPECT_TRUE(OnlyEntries(2));
}

// A character device is written into, never replaced (as root a rename would
// put a regular file in place of /dev/null); its errors come with their text.
TEST(AtomicWriteDevice, WritesIntoACharacterDevice) {
    for (const char* device : {"/dev/null", "/dev/full"}) {
        if (!fs::is_character_file(fs::symlink_status(device))) {
            GTEST_SKIP() << device << " is not a character device here";
        }
    }
    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        EXPECT_TRUE(Gen::WriteFileAtomicallyResult("/dev/null", std::string(3 << 20, 'x')).ok());
    }
    EXPECT_EQ(counting.Calls(Kind::Rename), 0);
    EXPECT_EQ(counting.Calls(Kind::Sync), 0);
    EXPECT_EQ(counting.Calls(Kind::Write), 3);
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));

    const Gen::FileResult full = Gen::WriteFileAtomicallyResult("/dev/full", "x");
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.First()->what, FileProblem::eWriteFailed);
    EXPECT_EQ(full.First()->reason, "No space left on device");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/full")));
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
