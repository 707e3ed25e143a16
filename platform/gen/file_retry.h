// The one rule for a file that another program holds for a moment. On
// Windows a backup tool, a virus scanner, an editor or another instance of
// the application that has the file open makes an open, a read, a rename or a
// delete fail with a sharing violation, a lock violation or "access denied";
// nearly always the holder lets go within a second. Every such step of the
// library (the settings file, the store file, the lock file, the replace and
// the temporary file's removal) is tried again with a growing delay, about
// ten times and 1.4 s in all, as SQLite's Windows layer does.
//
//   const int fd = Gen::RetryWhileInUse(ops, [&] { return ops.Open(path, O_RDONLY, 0); });
//   if (fd < 0 && Gen::IsInUse(errno)) ...  // "in use by another program"
//
// The delays go through FileOps::Pause, so that tests of the file seam run
// the whole rule without waiting. Internal: the library's own steps use it.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <type_traits>

#include "platform/gen/file_ops.h"

namespace Gen {

// Tries in all, the first included.
inline constexpr int kInUseTries = 10;

// The wait before retry n (from 1): 25 ms times n, so 1375 ms at most in all.
constexpr std::chrono::milliseconds InUseDelay(int nRetry) {
    return std::chrono::milliseconds(25 * nRetry);
}

// The errno values that mean another program holds the file for now: EBUSY,
// which a sharing or lock violation becomes on Windows (and a file seam test
// gives), and on Windows also EACCES, which a file being deleted or replaced
// gives as well as a missing permission. A POSIX EACCES is a permission and
// is not retried.
bool IsInUse(int error) noexcept;

// Calls `attempt` until it succeeds, fails with an error other than IsInUse,
// or has been tried kInUseTries times, pausing InUseDelay between tries
// through `ops` (the FileOps the attempt calls). `attempt` returns a bool (true: done), or a
// descriptor or count (negative: failed) and sets errno when it fails; the
// last try's result and errno are what the caller gets.
template <class Attempt>
auto RetryWhileInUse(FileOps& ops, Attempt&& attempt) -> decltype(attempt()) {
    for (int nTry = 1;; ++nTry) {
        auto result = attempt();
        bool bFailed;
        if constexpr (std::is_same_v<decltype(result), bool>) {
            bFailed = !result;
        } else {
            bFailed = result < 0;
        }
        if (!bFailed || nTry == kInUseTries || !IsInUse(errno)) return result;
        const int error = errno;
        ops.Pause(InUseDelay(nTry));
        errno = error;
    }
}

}  // namespace Gen
