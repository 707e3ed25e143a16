// Window tracking costs.
//
// Notification/N: one creation and one destruction notification for a window
// that none of N registered objects has: a walk of the registered list. The
// baseline, Baseline_HandleScan/N, is a bare linear scan of N handles in a
// vector; the ratio of the two is the cost of the list and of asking each
// object for its handle.
//
// Cycle: register a window-settings object, create its window (placed from a
// record with one 50-column table) and destroy it (saved back into the map).
// Baseline_BareCycle creates and destroys the same window with no handler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "model/saved_settings.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"

namespace {

HWND CreateStranger() {
    return CreateWindowExW(0, u"Frame", u"Stranger", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
}

void BM_Notification(benchmark::State& state) {
    win32sim::Reset();
    const auto nRegistered = static_cast<std::size_t>(state.range(0));
    KCLkpLayoutkeepHandler handler;
    std::vector<std::unique_ptr<CWnd>> windows;
    std::vector<std::unique_ptr<KCLkpWndSettings>> settings;
    for (std::size_t i = 0; i < nRegistered; ++i) {
        windows.push_back(std::make_unique<CWnd>());
        windows.back()->CreateEx(0, u"Frame", u"", WS_OVERLAPPEDWINDOW, 100, 100, 200, 200, nullptr,
                                 nullptr);
        settings.push_back(std::make_unique<KCLkpWndSettings>(&handler));
        settings.back()->CreateWndSetting(windows.back().get(), static_cast<LONG>(i), false, false,
                                          false);
    }
    const HWND hStranger = CreateStranger();
    CREATESTRUCTW cs{};
    CBT_CREATEWNDW cbt{&cs, nullptr};
    for (auto _ : state) {
        handler.OnCreateWindow(hStranger, &cbt);
        handler.OnDestroyWindow(hStranger);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    settings.clear();
    windows.clear();
    win32sim::Reset();
}
BENCHMARK(BM_Notification)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_Baseline_HandleScan(benchmark::State& state) {
    win32sim::Reset();
    std::vector<HWND> handles;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        handles.push_back(CreateStranger());
    }
    const HWND hStranger = CreateStranger();
    for (auto _ : state) {
        // Two scans, as for the two notifications above.
        benchmark::DoNotOptimize(std::find(handles.begin(), handles.end(), hStranger));
        benchmark::DoNotOptimize(std::find(handles.begin(), handles.end(), hStranger));
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    win32sim::Reset();
}
BENCHMARK(BM_Baseline_HandleScan)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

constexpr LONG kCycleId = 4711;

PersWndSetting RecordWithTable() {
    PersWndSetting rec;
    rec.m_rcWindow = {200, 150, 1000, 750};
    Lkp::TableInfo& table = rec.m_mapTables[Lkp::g_strDefault];
    for (ULONG c = 0; c < 50; ++c) {
        table.m_mapColumns[c] =
            Lkp::ColumnInfo{60 + static_cast<LONG>(c), static_cast<LONG>(c), true};
    }
    table.m_nColumns = 50;
    return rec;
}

void BM_Cycle(benchmark::State& state) {
    win32sim::Reset();
    KCLkpLayoutkeepHandler handler;
    const PersWndSetting rec = RecordWithTable();
    handler.AddWndSettings(kCycleId, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&handler);
    for (auto _ : state) {
        settings.CreateWndSetting(&wnd, kCycleId, false, false, false);
        wnd.CreateEx(0, u"Frame", u"Cycle", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
        wnd.DestroyWindow();
    }
    if (handler.GetWndSettings(kCycleId)->m_mapTables.at(Lkp::g_strDefault).m_mapColumns.size() !=
        50) {
        state.SkipWithError("the table did not survive the cycle");
    }
    win32sim::Reset();
}
BENCHMARK(BM_Cycle);

void BM_Baseline_BareCycle(benchmark::State& state) {
    win32sim::Reset();
    CWnd wnd;
    for (auto _ : state) {
        wnd.CreateEx(0, u"Frame", u"Cycle", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
        wnd.DestroyWindow();
    }
    win32sim::Reset();
}
BENCHMARK(BM_Baseline_BareCycle);

}  // namespace
