// The atomic writer beside the plain steps it is made of, in the same run.
//
//   AtomicWrite/N  Gen::WriteFileAtomically of a 4 KiB file in a folder that
//                  holds N other files: its own exclusive temporary name, the
//                  checks of the target (stat, links), the scan of the folder
//                  for stale temporary files and the lock, then write, fsync,
//                  close, rename and the folder's fsync. The baseline does
//                  only the last five, on one fixed temporary name, as a
//                  writer that cannot run twice at once would.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/paired.h"
#include "platform/gen/file_ops.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(int others) {
    const fs::path p =
        fs::temp_directory_path() /
        ("lkp-bench-fileops-" + std::to_string(::getpid()) + "-" + std::to_string(others));
    fs::create_directories(p);
    for (int i = 0; i < others; ++i) {
        const fs::path other = p / ("other-" + std::to_string(i) + ".txt");
        if (!fs::exists(other)) {
            const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
    return p;
}

bool PlainReplace(const fs::path& target, const fs::path& temp, const std::string& bytes) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return ok;
}

void AtomicWrite(benchmark::State& state) {
    const int others = static_cast<int>(state.range(0));
    const fs::path folder = Folder(others);
    const fs::path ours = folder / "ours.xml";
    const fs::path base = folder / "base.xml";
    const fs::path baseTemp = folder / "base.xml.tmp";
    const std::string bytes(4096, 'x');
    lkp_bench::Paired(
        state, 4,
        [&] {
            if (!Gen::WriteFileAtomically(ours, bytes)) state.SkipWithError("write failed");
        },
        [&] {
            if (!PlainReplace(base, baseTemp, bytes)) state.SkipWithError("baseline failed");
        },
        "x_plain_replace");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(AtomicWrite)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
