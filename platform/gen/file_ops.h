// The platform seam for files: every open, read, fstat, write, fsync, rename
// and remove of a whole-file read or of a write that must survive failure goes
// through FileOps, so tests can swap in a double that fails a chosen call.
// Bodies: the real operations in posix/file_ops.cpp (win32/file_ops.cpp),
// the choice of the one in force and FailingFileOps in file_seam.cpp,
// AtomicFileWriter's sequence in atomic_writer.cpp.
//
//   Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Sync, 1);
//   Gen::ScopedFileOps use(&failing);  // WriteFileAtomically now fails at its first fsync
#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "../export.h"
#include "file_result.h"

#if defined(_WIN32)
// Open flags of POSIX that callers of the seam pass and Windows has no use for:
// its handles are not inherited unless asked, opening a file never blocks and
// there are no terminals to acquire or links to refuse.
#include <fcntl.h>
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#endif

namespace Gen {

// What fstat tells of an open file.
struct FileInfo {
    enum class Type { eRegular, eDirectory, eFifo, eCharDevice, eBlockDevice, eSocket, eOther };
    Type type = Type::eOther;
    unsigned mode = 0;  // permission bits (07777)
    std::uint64_t size = 0;
    // Which file it is: the device (on Windows the volume's serial number)
    // and the file's number on it (inode, file index); two names of one
    // file (hard links) give the same pair. 0, 0 when the system tells none.
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    // When its content was last changed, in the system's own units
    // (nanoseconds since 1970 on POSIX, 100 ns since 1601 on Windows).
    std::int64_t modified = 0;

    // The same file, unchanged since: identity, size and time agree.
    bool SameFileAs(const FileInfo& other) const {
        return device == other.device && index == other.index && size == other.size &&
               modified == other.modified && (device != 0 || index != 0);
    }
};

// The real implementation calls POSIX directly. Not thread-safe to swap:
// SetCurrent is for tests that run the code under test on one thread.
class LKP_API FileOps {
  public:
    virtual ~FileOps();

    // POSIX open(2): a descriptor, or -1.
    virtual int Open(const std::filesystem::path& p, int flags, unsigned mode);
    // POSIX read(2), retrying EINTR: the bytes read (0 at the end), or -1.
    virtual std::ptrdiff_t Read(int fd, void* data, std::size_t size);
    // POSIX fstat(2) of an open descriptor.
    virtual bool Fstat(int fd, FileInfo* info);
    // Writes all bytes (retrying short writes and EINTR) or fails.
    virtual bool Write(int fd, const void* data, std::size_t size);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual bool Remove(const std::filesystem::path& p);
    // fsync of a folder, so that a rename in it is durable.
    virtual bool SyncDir(const std::filesystem::path& dir);
    // Waits before a step is tried again (Gen::RetryWhileInUse).
    virtual void Pause(std::chrono::milliseconds delay);

    // The one in force: the real POSIX one unless a test set another.
    static FileOps& Current();
    // Sets the one in force (nullptr restores the real one); returns the previous.
    // The caller keeps ownership of `ops`.
    static FileOps* SetCurrent(FileOps* ops);
};

// Replaces `target` by `bytes` in one step, with the rules of AtomicFileWriter
// below. False on any failure; the ...Result forms say which step failed and
// why (the system's text in FileIssue::reason).
LKP_API bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);
LKP_API FileResult WriteFileAtomicallyResult(const std::filesystem::path& target,
                                             std::string_view bytes);

// As above, but the new file gets `mode`'s permission bits (when set) instead
// of the old target's; Copy_File passes the source's.
LKP_API bool WriteFileAtomicallyWithMode(const std::filesystem::path& target,
                                         std::string_view bytes, std::optional<unsigned> mode);
LKP_API FileResult WriteFileAtomicallyWithModeResult(const std::filesystem::path& target,
                                                     std::string_view bytes,
                                                     std::optional<unsigned> mode);

// Replaces a file by bytes that come in pieces, in one step, so that a large
// file never has to exist whole in memory and a reader never sees anything but
// the complete old or the complete new file.
//
//   Gen::AtomicFileWriter out(target);
//   bool ok = out.Append(head) && out.Append(body) && out.Commit();
//   if (!ok) log(out.Result().Message(target));   // "...: cannot write (No space left on device)"
//
// Where the bytes go:
// - A symbolic link at `target` is followed (through a chain of links): the
//   file it leads to is replaced and the link stays; a dangling link creates
//   the file it names.
// - A regular file (or nothing) there is replaced through a temporary file of
//   a unique name, `<name>.<pid>.<random>.tmp`, created with O_CREAT | O_EXCL
//   in the destination's folder (created 0600, then given the old file's
//   permission bits if there is one, else 0644 less the umask). Every write is
//   checked; the file is fsynced, renamed over the destination and the folder
//   is fsynced. On any failure before the rename the temporary file is
//   removed and the destination is exactly as it was. A failed folder sync,
//   after the rename, is reported too: the destination then holds the new
//   bytes in full, but they may not survive a power loss.
// - Several writers of one file may run at once, in one or more processes:
//   each has its own temporary file, each rename is whole, the last one stays.
//   A temporary file of this shape left behind is removed by a later writer
//   only when provably stale: the process named in it no longer exists and no
//   writer holds the file's lock (each writer holds an flock on its own). The
//   folder is looked through for them at the first write of a destination in
//   a process, not at every write: only a writer killed in the middle leaves
//   one, and the next process cleans up after it.
// - A regular file without any write permission bit is read-only and is not
//   replaced (FileProblem::eReadOnly). Judged by the mode, not by access(2),
//   because a process running as root may write anything.
// - A FIFO or a character device (/dev/null, /dev/stdout on a terminal) is
//   never replaced: the bytes are written into it directly, in order, without
//   a temporary file, fsync or rename, so a failure may leave part of them
//   written. Opening a FIFO without a reader fails at once (ENXIO) instead of
//   blocking. A folder, a block device or a socket is refused
//   (FileProblem::eNotRegular) and left alone.
//
// Append buffers up to 1 MiB and writes whole chunks (a large piece goes out
// from the caller's memory in 1 MiB writes); Commit writes the rest and
// finishes as above. Once any step has failed, later ones do nothing.
// Destroying an uncommitted writer (a failure, or the producer giving up)
// closes and removes the temporary file: the destination is untouched.
class LKP_API AtomicFileWriter {
  public:
    // The new file gets the old file's permission bits, if there is one.
    explicit AtomicFileWriter(const std::filesystem::path& target);
    // The new file gets `mode`'s permission bits, when set (as WriteFileAtomicallyWithMode).
    AtomicFileWriter(const std::filesystem::path& target, std::optional<unsigned> mode);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once any step so far has failed.
    bool Append(std::string_view bytes);
    // At most once; false on any failure (including a failed folder sync,
    // which comes after the rename).
    bool Commit();

    // What became of the write so far: no issue while every step succeeded;
    // else the first failure (eReadOnly, eNotRegular or eWriteFailed with the
    // system's text as `reason`), then a temporary file that could not be
    // removed, if that happened too.
    const FileResult& Result() const { return m_result; }
    // The file the bytes go to: the target, or where its links lead.
    const std::filesystem::path& Destination() const { return m_destination; }
    // The temporary file, while this writer holds one (empty otherwise).
    const std::filesystem::path& TempFile() const { return m_temp; }

  private:
    // The sequence, the same on every platform (atomic_writer.cpp).
    void Start(std::optional<unsigned> mode, bool bKeepOldMode);
    bool WriteOut(const char* data, std::size_t size);
    // Records the first failure, with `error`'s system text.
    bool Fail(FileProblem what, std::string detail, int error);
    // Closes and removes the temporary file, if this writer still holds one.
    void Discard();

    // The platform's steps of it (posix/file_ops.cpp, win32/file_ops.cpp).
    // Judges what is at the target and sets the destination (and, where the
    // old file's permissions are kept, *pMode). False when no temporary file
    // is to be made: the target is refused (the failure recorded), or it is a
    // FIFO or device, opened for writing into directly.
    bool CheckTarget(std::optional<unsigned>* pMode, bool bKeepOldMode);
    // Right after the temporary file is created; false (the failure recorded)
    // when it cannot be given `mode`.
    bool PrepareTempFile(std::optional<unsigned> mode);
    // On the closed temporary file, before the rename: what can only be set
    // last. A failure is recorded.
    void FinishTempFile();
    // Before the temporary file is removed: undoes what of FinishTempFile
    // would keep the removal from working.
    void MakeTempFileRemovable();

    std::filesystem::path m_target;
    std::filesystem::path m_destination;
    std::filesystem::path m_temp;
    FileOps& m_ops;
    FileResult m_result;
    int m_fd = -1;
    bool m_bOk = false;
    bool m_bDone = false;    // committed or discarded
    bool m_bStream = false;  // writing straight into a FIFO or device
    std::string m_buffer;
    std::optional<unsigned> m_mode;  // Windows: whether the file is to be read-only
};

// Removes the temporary files of `target`'s writers (see AtomicFileWriter)
// that are provably stale; returns how many. Writers call it themselves.
LKP_API int RemoveStaleTempFiles(const std::filesystem::path& destination);

// Installs a FileOps for the lifetime of the object, then restores the previous.
class LKP_API ScopedFileOps {
  public:
    explicit ScopedFileOps(FileOps* ops) : m_pPrevious(FileOps::SetCurrent(ops)) {}
    ~ScopedFileOps() { FileOps::SetCurrent(m_pPrevious); }
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

  private:
    FileOps* m_pPrevious;
};

// Test double: forwards to the real operations but fails the N-th call (from 1)
// of one kind of operation, or of any kind with Kind::Any, setting errno to
// `error`; with `times` above 1 that call and the ones after it, `times` calls
// of the kind in all (a file held by another program for a while: EBUSY).
// Counts the calls of each kind, so a test can first count a clean run and
// then fail every step. A failed call does nothing (a failed Write writes no
// byte, a failed Read reads none; a failed Close still closes the descriptor
// so no descriptor leaks). Pauses are counted and summed, not waited.
class LKP_API FailingFileOps : public FileOps {
  public:
    enum class Kind { Open, Read, Fstat, Write, Sync, Close, Rename, Remove, SyncDir, Any, Count_ };

    // failAt 0 never fails (counting only).
    explicit FailingFileOps(Kind kind = Kind::Any, int failAt = 0, int error = EIO, int times = 1)
        : m_kind(kind), m_iFailAt(failAt), m_iError(error), m_iTimes(times) {}

    int Open(const std::filesystem::path& p, int flags, unsigned mode) override;
    std::ptrdiff_t Read(int fd, void* data, std::size_t size) override;
    bool Fstat(int fd, FileInfo* info) override;
    bool Write(int fd, const void* data, std::size_t size) override;
    bool Sync(int fd) override;
    bool Close(int fd) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool Remove(const std::filesystem::path& p) override;
    bool SyncDir(const std::filesystem::path& dir) override;
    void Pause(std::chrono::milliseconds delay) override;

    // Calls of a kind so far (Kind::Any: all calls).
    int Calls(Kind kind) const { return m_aiCalls[static_cast<int>(kind)]; }
    // True once the chosen call has been failed.
    bool Failed() const { return m_bFailed; }
    // Calls failed so far.
    int Failures() const { return m_iFailures; }
    // Pauses asked for so far, and their sum.
    int Pauses() const { return m_iPauses; }
    std::chrono::milliseconds Paused() const { return m_paused; }

  private:
    // Counts a call of `kind`; true when this call is the one to fail.
    bool ShouldFail(Kind kind);

    Kind m_kind;
    int m_iFailAt;
    int m_iError;
    int m_iTimes;
    bool m_bFailed = false;
    int m_iFailures = 0;
    int m_iPauses = 0;
    std::chrono::milliseconds m_paused{0};
    int m_aiCalls[static_cast<int>(Kind::Count_)] = {};
};

}  // namespace Gen
