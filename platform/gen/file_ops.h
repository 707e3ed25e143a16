// The platform seam for file writes that must survive failure: every open,
// write, fsync, rename and remove of such a write goes through FileOps, so
// tests can swap in a double that fails a chosen call.
//
//   Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Sync, 1);
//   Gen::ScopedFileOps use(&failing);  // WriteFileAtomically now fails at its first fsync
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "../export.h"

namespace Gen {

// The real implementation calls POSIX directly. Not thread-safe to swap:
// SetCurrent is for tests that run the code under test on one thread.
class LKP_API FileOps {
  public:
    virtual ~FileOps();

    // POSIX open(2): a descriptor, or -1.
    virtual int Open(const std::filesystem::path& p, int flags, unsigned mode);
    // Writes all bytes (retrying short writes and EINTR) or fails.
    virtual bool Write(int fd, const void* data, std::size_t size);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual bool Remove(const std::filesystem::path& p);
    // fsync of a folder, so that a rename in it is durable.
    virtual bool SyncDir(const std::filesystem::path& dir);

    // The one in force: the real POSIX one unless a test set another.
    static FileOps& Current();
    // Sets the one in force (nullptr restores the real one); returns the previous.
    // The caller keeps ownership of `ops`.
    static FileOps* SetCurrent(FileOps* ops);
};

// Replaces `target` by `bytes` in one step: writes `temp` (created 0600, then
// given the old target's permission bits if the target exists, else 0644 less
// the umask), checks every write, fsyncs, renames over `target`, fsyncs the
// folder. On any failure removes `temp`, leaves `target` exactly as it was and
// returns false. Writes in chunks of at most 1 MiB. A failed fsync of the
// folder, after the rename, is also reported as false: the target then holds
// the new bytes in full, but they may not survive a power loss. A stale `temp`
// left by an interrupted run is replaced.
LKP_API bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                 const std::filesystem::path& temp);

// As above, but the new file gets `mode`'s permission bits (when set) instead
// of the old target's; Copy_File passes the source's.
LKP_API bool WriteFileAtomicallyWithMode(const std::filesystem::path& target,
                                         std::string_view bytes, const std::filesystem::path& temp,
                                         std::optional<unsigned> mode);

// The same replace in one step for bytes that come in pieces, so that a large
// file never has to exist whole in memory. Append buffers up to 1 MiB and
// writes whole chunks (a large piece goes out from the caller's memory in 1 MiB
// writes); Commit writes the rest, fsyncs, renames and fsyncs the folder, with
// the results of WriteFileAtomically. Once any step has failed, later ones do
// nothing. Destroying an uncommitted writer (a failure, or the producer giving
// up) closes and removes `temp`: `target` is untouched.
//
//   Gen::AtomicFileWriter out(target, target.string() + ".tmp");
//   bool ok = out.Append(head) && out.Append(body) && out.Commit();
class LKP_API AtomicFileWriter {
  public:
    // The new file gets the old target's permission bits, if it exists.
    AtomicFileWriter(const std::filesystem::path& target, const std::filesystem::path& temp);
    // The new file gets `mode`'s permission bits, when set (as WriteFileAtomicallyWithMode).
    AtomicFileWriter(const std::filesystem::path& target, const std::filesystem::path& temp,
                     std::optional<unsigned> mode);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once any step so far has failed.
    bool Append(std::string_view bytes);
    // At most once; false on any failure (see WriteFileAtomically for a failed
    // folder sync, which comes after the rename).
    bool Commit();

  private:
    bool WriteOut(const char* data, std::size_t size);
    // Closes and removes the temporary file, if this writer still holds one.
    void Discard();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    FileOps& m_ops;
    int m_fd = -1;
    bool m_bOk = false;
    bool m_bDone = false;  // committed or discarded
    std::string m_buffer;
};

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
// of one kind of operation, or of any kind with Kind::Any. Counts the calls of
// each kind, so a test can first count a clean run and then fail every step.
// A failed call does nothing (a failed Write writes no byte; a failed Close
// still closes the descriptor so no descriptor leaks).
class LKP_API FailingFileOps : public FileOps {
  public:
    enum class Kind { Open, Write, Sync, Close, Rename, Remove, SyncDir, Any, Count_ };

    // failAt 0 never fails (counting only).
    explicit FailingFileOps(Kind kind = Kind::Any, int failAt = 0)
        : m_kind(kind), m_iFailAt(failAt) {}

    int Open(const std::filesystem::path& p, int flags, unsigned mode) override;
    bool Write(int fd, const void* data, std::size_t size) override;
    bool Sync(int fd) override;
    bool Close(int fd) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool Remove(const std::filesystem::path& p) override;
    bool SyncDir(const std::filesystem::path& dir) override;

    // Calls of a kind so far (Kind::Any: all calls).
    int Calls(Kind kind) const { return m_aiCalls[static_cast<int>(kind)]; }
    // True once the chosen call has been failed.
    bool Failed() const { return m_bFailed; }

  private:
    // Counts a call of `kind`; true when this call is the one to fail.
    bool ShouldFail(Kind kind);

    Kind m_kind;
    int m_iFailAt;
    bool m_bFailed = false;
    int m_aiCalls[static_cast<int>(Kind::Count_)] = {};
};

}  // namespace Gen
