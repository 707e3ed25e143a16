// POSIX: posix_spawn and wait4 (whose resource use gives the child's CPU
// time), /proc for the peak resident set, mallopt for the heap, the file
// calls of a plain durable replace.
#include "bench/platform.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace lkp_bench {

ChildRun RunChild(const std::filesystem::path& exe, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    std::vector<std::string> argStore;
    argStore.push_back(exe.string());
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argStore is complete: growing the vector later could move the
    // strings and leave argv dangling. envStore is handled the same way.
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(env);
    std::vector<char*> envp;
    for (char** p = environ; *p != nullptr; ++p) envp.push_back(*p);
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects descriptor 1 in the child only; its error output still goes where ours goes.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc =
        posix_spawn(&pid, argStore[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    // posix_spawn returns the error number itself. A child that did not start gives the default
    // result, bOk false and zero seconds.
    if (rc != 0) return run;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would add up all children waited
    // for so far.
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    // A child ended by a signal has no exit status and counts as failed, though its time is still
    // filled in.
    run.bOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.dCpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return run;
}

std::filesystem::path ThisProgram() { return std::filesystem::read_symlink("/proc/self/exe"); }

// Gives -1 when the file cannot be opened or has no such line.
long PeakMemoryKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long nKiB = -1;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        // Six is the length of the label; strtol skips the blanks after it and stops at the unit.
        if (std::strncmp(line, "VmHWM:", 6) == 0) nKiB = std::strtol(line + 6, nullptr, 10);
    }
    if (f != nullptr) std::fclose(f);
    return nKiB;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

int StartPairs() { return 201; }

void KeepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
}

bool PlainReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                  std::string_view bytes) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The call stands before "&& ok" so that it runs even after a failed write; likewise close,
    // which must release the descriptor.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Renaming comes after the flush, so the target's name never points to data not yet on disk.
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Flushing the folder makes the rename itself durable.
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return ok;
}

void FlushToDisk(std::FILE* f) { ::fsync(fileno(f)); }

}  // namespace lkp_bench
