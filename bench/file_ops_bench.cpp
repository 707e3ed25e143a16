// The atomic writer beside the plain steps it is made of, in the same run.
//
//   AtomicWrite/N  Gen::WriteFileAtomically of a 4 KiB file in a folder that
//                  holds N other files: its own exclusive temporary name, the
//                  checks of the target (stat, links), the scan of the folder
//                  for stale temporary files and the lock, then write, fsync,
//                  close, rename and the folder's fsync. The baseline does
//                  only the last five, on one fixed temporary name, as a
//                  writer that cannot run twice at once would
//                  (lkp_bench::PlainReplace; on Windows the same steps with
//                  the Windows file API).
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/paired.h"
#include "bench/platform.h"
#include "platform/gen/file_ops.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(int others) {
    const fs::path p =
        fs::temp_directory_path() / ("lkp-bench-fileops-" + std::to_string(lkp_bench::ProcessId()) +
                                     "-" + std::to_string(others));
    fs::create_directories(p);
    for (int i = 0; i < others; ++i) {
        const fs::path other = p / ("other-" + std::to_string(i) + ".txt");
        if (!fs::exists(other)) {
            std::ofstream{other};
        }
    }
    return p;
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
            if (!lkp_bench::PlainReplace(base, baseTemp, bytes))
                state.SkipWithError("baseline failed");
        },
        "x_plain_replace");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(AtomicWrite)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
