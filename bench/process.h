// What the benchmarks ask of the platform: running a child program and
// timing it, this process's peak memory and id, and keeping freed memory in
// the heap. bench/posix/process.cpp is the POSIX side, bench/win32/process.cpp
// the Windows one; the build takes the one of the backend's folders.
//
//   const lkp_bench::ChildRun run = lkp_bench::RunChild(exe, {"file.xml"});
//   if (run.bOk) seconds += run.dCpuSeconds;
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lkp_bench {

struct ChildRun {
    bool bOk = false;        // started and exited with status 0
    double dCpuSeconds = 0;  // its user and system time
};

// Runs `exe` with `args`, its standard output going nowhere, with this
// process's environment and `env` ("NAME=value") added, and waits for it.
ChildRun RunChild(const std::filesystem::path& exe, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {});

// The program file of this process.
std::filesystem::path ThisProgram();

// The most memory this process has held so far, in KiB: its peak resident
// set on Linux (VmHWM), its peak working set on Windows.
long PeakMemoryKiB();

unsigned long ProcessId();

// Keeps memory that is freed in the heap (no trimming, no mapping of large
// blocks of their own), so that a benchmark is not timed for the system
// taking pages back and faulting them in again. Nothing where the heap has
// no such settings.
void KeepFreedMemory();

}  // namespace lkp_bench
