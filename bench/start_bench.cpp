// Application start as whole processes: start_layoutkeep (the library reads a
// 50-window settings file through the handler and places the first window)
// against start_pugixml (pugixml alone loads and walks the same file), run in
// turns, one of each an iteration, which goes first alternating. Each side's
// figure is the CPU time the system gives the child (user and system, the
// loading of its libraries included); ours_us and base_us are the medians
// and x_pugixml their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/platform.h"
#include "bench/settings_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindows = 50;
constexpr LONG kFirstId = 2000;  // FillMixed's first window

const fs::path& SettingsFile() {
    static const fs::path s_file = [] {
        const fs::path dir = fs::temp_directory_path() /
                             ("lkp-bench-start-" + std::to_string(lkp_bench::ProcessId()));
        fs::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(SettingsFile().parent_path(), ec);
        });
        KCLkpSettingMap map;
        lkp_bench::FillMixed(&map, kWindows);
        const fs::path file = dir / "settings.xml";
        map.WriteSettingsFile(file, {});
        return file;
    }();
    return s_file;
}

fs::path Sibling(const char* name) {
    const fs::path self = lkp_bench::ThisProgram();
    return self.parent_path() / (name + self.extension().string());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void StartProcess(benchmark::State& state) {
    const fs::path ours = Sibling("start_layoutkeep");
    const fs::path base = Sibling("start_pugixml");
    const std::vector<std::string> args = {SettingsFile().string(), std::to_string(kFirstId)};
    std::vector<double> vecOurs, vecBase;
    bool bOursFirst = true;
    for (auto _ : state) {
        lkp_bench::ChildRun runs[2];
        for (int side = 0; side < 2; ++side) {
            const bool bOurs = (side == 0) == bOursFirst;
            runs[bOurs ? 0 : 1] = lkp_bench::RunChild(bOurs ? ours : base, args);
        }
        if (!runs[0].bOk || !runs[1].bOk) {
            state.SkipWithError("a start program failed");
            break;
        }
        state.SetIterationTime(runs[0].dCpuSeconds + runs[1].dCpuSeconds);
        vecOurs.push_back(runs[0].dCpuSeconds);
        vecBase.push_back(runs[1].dCpuSeconds);
        bOursFirst = !bOursFirst;
    }
    const double dOurs = Median(vecOurs), dBase = Median(vecBase);
    state.counters["ours_us"] = dOurs * 1e6;
    state.counters["base_us"] = dBase * 1e6;
    if (dBase > 0) state.counters["x_pugixml"] = dOurs / dBase;
}

}  // namespace

BENCHMARK(StartProcess)
    ->Iterations(lkp_bench::StartPairs())
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
