// What the benchmarks ask of the platform: running a child program and
// timing it, this process's peak memory and id, keeping freed memory in the
// heap, the plain durable replace and flush their baselines make, and a desk
// to put windows on. The build takes the sources of the backend's folders:
// bench/posix/ and bench/sim/ for the simulated desktop on Linux, bench/win32/
// for the Windows build (run under Wine).
//
//   const lkp_bench::ChildRun run = lkp_bench::RunChild(exe, {"file.xml"});
//   if (run.bOk) seconds += run.dCpuSeconds;
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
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

// How many pairs of processes the start benchmark runs: 201 where a process
// starts in milliseconds; 21 under Wine, where it takes most of a second.
int StartPairs();

// Keeps memory that is freed in the heap (no trimming, no mapping of large
// blocks of their own), so that a benchmark is not timed for the system
// taking pages back and faulting them in again. Nothing where the heap has
// no such settings.
void KeepFreedMemory();

// What a program that cannot be run twice at once does to replace `target`
// durably: writes `bytes` to `temp` (a fixed name), flushes it to the disk,
// renames it over `target` and, where the system asks for it, flushes the
// folder. False when a step fails.
bool PlainReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                  std::string_view bytes);

// Flushes a written stream to the disk (fsync, FlushFileBuffers).
void FlushToDisk(std::FILE* f);

// Makes the desk ready for the benchmark's windows: the simulated one
// emptied, the real one with the window class "Frame" that CWnd::CreateEx is
// given. Call again when done.
void ResetDesk();

// The most windows a benchmark makes at once: 16,000 on the simulated
// desktop; under Wine, where each costs milliseconds and Wine's lists grow
// with them, 1,000.
int MostWindows();

// Registers the window class "Frame" where the desktop needs one (the real
// one; the simulated desktop makes a window of any class name). In
// frame_class.cpp of the backend, which the start pair's application builds
// in as well.
void RegisterFrameClass();

}  // namespace lkp_bench
