// Two processes saving one file at once, again and again, while this process
// reads it: the harness of the tests that each save is whole and says truly
// whether it worked.
//
//   lkptest::WriterRace race = lkptest::RaceTwoWriters(file, 200, save, isComplete);
//   EXPECT_EQ(race.incompleteReads, 0);
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace lkptest {

struct WriterRace {
    int iterations = 0;       // saves each writer made
    int failedSaves[2] = {};  // saves a writer reported as failed
    int exitStatus[2] = {};   // each writer's exit status (0: it ran to its end)
    int reads = 0;            // reads of the file while the writers ran
    int missingReads = 0;     // reads that found no file (before the first save)
    int incompleteReads = 0;  // reads of anything but a whole saved file
    std::string finalBytes;   // the file once both writers are done
};

// Forks two writers; writer w (0 or 1) calls save(w, i) for i = 0 .. n - 1,
// which returns whether that save reported success. Meanwhile this process
// reads `file` in a loop and judges each read with isComplete(bytes).
inline WriterRace RaceTwoWriters(const std::filesystem::path& file, int n,
                                 const std::function<bool(int writer, int i)>& save,
                                 const std::function<bool(const std::string&)>& isComplete) {
    WriterRace race;
    race.iterations = n;
    int pipes[2][2];
    pid_t children[2] = {-1, -1};
    for (int w = 0; w < 2; ++w) {
        if (::pipe(pipes[w]) != 0) return race;
        children[w] = ::fork();
        if (children[w] == 0) {
            ::close(pipes[w][0]);
            int failed = 0;
            for (int i = 0; i < n; ++i) failed += save(w, i) ? 0 : 1;
            // The failure count goes back through the pipe: exit codes are
            // only 8 bits.
            const bool sent = ::write(pipes[w][1], &failed, sizeof failed) == sizeof failed;
            ::_exit(sent ? 0 : 3);
        }
        ::close(pipes[w][1]);
    }
    int running = 2;
    bool done[2] = {false, false};
    while (running > 0) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            ++race.reads;
            if (!isComplete(bytes)) ++race.incompleteReads;
        } else {
            ++race.missingReads;
        }
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            if (!done[w] && children[w] > 0 && ::waitpid(children[w], &status, WNOHANG) > 0) {
                done[w] = true;
                --running;
                race.exitStatus[w] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            } else if (!done[w] && children[w] <= 0) {
                done[w] = true;
                --running;
                race.exitStatus[w] = 127;
            }
        }
    }
    for (int w = 0; w < 2; ++w) {
        if (::read(pipes[w][0], &race.failedSaves[w], sizeof race.failedSaves[w]) !=
            sizeof race.failedSaves[w]) {
            race.failedSaves[w] = n;
        }
        ::close(pipes[w][0]);
    }
    std::ifstream in(file, std::ios::binary);
    race.finalBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return race;
}

}  // namespace lkptest
