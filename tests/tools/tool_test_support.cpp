/*
 * Runs the tool in a forked child and brings its status and output back over a pipe, counts how
 * often a file is opened by watching it with inotify, and reads and copies fixture files. The
 * child sends three length-prefixed blocks, and the parent reads them in the same order before it
 * reaps the child. A pipe, fork, watch or file that cannot be had is thrown as std::runtime_error,
 * while a child that dies early shows in the returned status.
 */
#include "tool_test_support.h"

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace lkptool::testing {

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

void WriteBlock(int fd, const std::string& text) {
    // The length goes first as eight bytes in native order, which both ends of a fork share: "12"
    // travels as the number 2 and then two characters.
    const std::uint64_t size = text.size();
    (void)!::write(fd, &size, sizeof size);
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take just part of the text, so the loop goes on from what was taken.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

bool ReadExactly(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        // A signal may interrupt the wait, which is no failure. A result of 0 means the writer has
        // closed, so a block cut short gives false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An empty block and a broken one both come back empty.
std::string ReadBlock(int fd) {
    std::uint64_t size = 0;
    if (!ReadExactly(fd, &size, sizeof size)) return {};
    std::string text(size, '\0');
    if (!ReadExactly(fd, text.data(), text.size())) return {};
    return text;
}

}  // namespace

ToolRun RunToolInChild(std::vector<std::string> args, const std::function<void()>& setup) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(pipeFds[0]);
        setup();
        const ToolRun run = RunTool(std::move(args));
        WriteBlock(pipeFds[1], std::to_string(run.status));
        WriteBlock(pipeFds[1], run.out);
        WriteBlock(pipeFds[1], run.err);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ToolRun run;
    // These reads come before waitpid: a child with more output than the pipe holds would block in
    // write while the parent waited for it to end.
    const std::string status = ReadBlock(pipeFds[0]);
    run.out = ReadBlock(pipeFds[0]);
    run.err = ReadBlock(pipeFds[0]);
    ::close(pipeFds[0]);
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0);
    // A status that was sent has at least one digit, so an empty one means the child ended before
    // reporting.
    run.status = status.empty() ? -1 : std::stoi(status);
    return run;
}

int CountOpens(const std::filesystem::path& file, const std::function<void()>& run) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) throw std::runtime_error("inotify_init1 failed");
    // Opens and closes alternate, so the system never merges two opens into
    // one event (it merges only identical events that follow each other).
    if (::inotify_add_watch(fd, file.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(fd);
        throw std::runtime_error("inotify_add_watch failed for " + file.string());
    }
    run();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    // The descriptor does not block, so read fails once the queue is empty and ends the loop.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0;
            // Records vary in length: len bytes of name follow the fixed part.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(fd);
    return opens;
}

std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(LKP_TEST_DATA_DIR) / "tools" / name;
}

std::filesystem::path CopyFixture(const ScratchDir& dir, const std::string& name,
                                  const std::string& as) {
    const std::filesystem::path file = dir / (as.empty() ? name : as);
    std::filesystem::copy_file(FixturePath(name), file,
                               std::filesystem::copy_options::overwrite_existing);
    return file;
}

}  // namespace lkptool::testing
