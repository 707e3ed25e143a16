// Times one of our operations and its baseline in the same benchmark run, in
// alternating blocks, so that a busy machine slows both alike; the ratio of
// the two is reported with the times.
//
//   Paired(state, 256, [&] { ours(); }, [&] { baseline(); }, "x_scan");
//
// Each benchmark iteration runs `block` calls of each, taking turns which goes
// first. The iteration time Google Benchmark reports is that of both blocks
// (register the benchmark with UseManualTime()), so a fast side beside a slow
// baseline does not stretch the run; the counters are ns per call of each side
// and their ratio. With --benchmark_repetitions the aggregates give the median
// of each.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace lkp_bench {

struct PairedTimes {
    double dOurs = 0;  // seconds, all iterations
    double dBase = 0;
};

template <class Ours, class Base>
PairedTimes Paired(benchmark::State& state, int block, Ours ours, Base base,
                   const std::string& ratioName) {
    using Clock = std::chrono::steady_clock;
    PairedTimes t;
    bool bOursFirst = true;
    for (auto _ : state) {
        double dOurs = 0, dBase = 0;
        for (int side = 0; side < 2; ++side) {
            const bool bOurs = (side == 0) == bOursFirst;
            const auto t0 = Clock::now();
            for (int i = 0; i < block; ++i) {
                if (bOurs) {
                    ours();
                } else {
                    base();
                }
            }
            const double d = std::chrono::duration<double>(Clock::now() - t0).count();
            (bOurs ? dOurs : dBase) += d;
        }
        t.dOurs += dOurs;
        t.dBase += dBase;
        state.SetIterationTime(dOurs + dBase);
        bOursFirst = !bOursFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * block;
    if (calls > 0 && t.dBase > 0) {
        state.counters["ours_ns"] = t.dOurs / calls * 1e9;
        state.counters["base_ns"] = t.dBase / calls * 1e9;
        state.counters[ratioName] = t.dOurs / t.dBase;
    }
    return t;
}

}  // namespace lkp_bench
