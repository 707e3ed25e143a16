// An advisory lock that serialises the processes that rewrite one file: each
// takes it before reading the file and keeps it until its new version is in
// place. The lock lives on a companion file (`<file>.lock`, created when
// missing and left in place), not on the file itself, because every write
// replaces the file by a new one and a lock on the old one would no longer
// stand for the path.
//
//   Gen::FileLock lock(settingsPath);     // blocks while another process holds it
//   if (lock.Held()) { /* read, merge, write */ }
//
// POSIX flock(2) here; LockFileEx on Windows. Only processes that take the
// lock are kept out: it does not stop a plain writer.
#pragma once

#include <filesystem>

#include "../export.h"

namespace Gen {

class LKP_API FileLock {
  public:
    // Waits for the exclusive lock of `file`'s companion lock file.
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked.
    bool Held() const { return m_fd >= 0; }
    // The companion file of `file`.
    static std::filesystem::path LockPathFor(const std::filesystem::path& file) {
        std::filesystem::path lock = file;
        lock += ".lock";
        return lock;
    }

  private:
    int m_fd = -1;
};

}  // namespace Gen
