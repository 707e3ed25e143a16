// Window tracking costs.
//
// Notification/N: one creation and one destruction notification for a window
// that none of N registered objects has, beside the baseline of two linear
// scans of a std::vector<HWND> holding the N registered windows' handles, in
// the same run. x_scan is ours over the scan; it should stay flat as N grows.
// NotificationFrameworkWindow/N: the same for a window that has a CWnd.
//
// Cycle: register a window-settings object, create its window (placed from a
// record with one 50-column table) and destroy it (saved back into the map).
// Baseline_BareCycle creates and destroys the same window with no handler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/paired.h"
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

// The window told of: one with no CWnd, or one that has a CWnd no registered
// object uses (as the framework's tooltips and menus have).
enum class Stranger { eBare, eFramework };

void NotificationPair(benchmark::State& state, bool bDestroyToo, Stranger stranger) {
    win32sim::Reset();
    const auto nRegistered = static_cast<std::size_t>(state.range(0));
    KCLkpLayoutkeepHandler handler;
    std::vector<std::unique_ptr<CWnd>> windows;
    std::vector<std::unique_ptr<KCLkpWndSettings>> settings;
    std::vector<HWND> handles;
    for (std::size_t i = 0; i < nRegistered; ++i) {
        windows.push_back(std::make_unique<CWnd>());
        windows.back()->CreateEx(0, u"Frame", u"", WS_OVERLAPPEDWINDOW, 100, 100, 200, 200, nullptr,
                                 nullptr);
        settings.push_back(std::make_unique<KCLkpWndSettings>(&handler));
        settings.back()->CreateWndSetting(windows.back().get(), static_cast<LONG>(i), false, false,
                                          false);
        handles.push_back(windows.back()->m_hWnd);
    }
    const HWND hStranger = CreateStranger();
    CWnd strangerWnd;
    if (stranger == Stranger::eFramework) {
        strangerWnd.Attach(hStranger);
    }
    CREATESTRUCTW cs{};
    CBT_CREATEWNDW cbt{&cs, nullptr};
    if (bDestroyToo) {
        lkp_bench::Paired(
            state, 256,
            [&] {
                handler.OnCreateWindow(hStranger, &cbt);
                handler.OnDestroyWindow(hStranger);
                benchmark::ClobberMemory();
            },
            [&] {
                // Two scans, as for the two notifications.
                benchmark::DoNotOptimize(std::find(handles.begin(), handles.end(), hStranger));
                benchmark::DoNotOptimize(std::find(handles.begin(), handles.end(), hStranger));
                benchmark::ClobberMemory();
            },
            "x_scan");
    } else {
        lkp_bench::Paired(
            state, 256,
            [&] {
                handler.OnCreateWindow(hStranger, &cbt);
                benchmark::ClobberMemory();
            },
            [&] {
                benchmark::DoNotOptimize(std::find(handles.begin(), handles.end(), hStranger));
                benchmark::ClobberMemory();
            },
            "x_scan");
    }
    strangerWnd.Detach();
    settings.clear();
    windows.clear();
    win32sim::Reset();
}

void BM_Notification(benchmark::State& state) { NotificationPair(state, true, Stranger::eBare); }
BENCHMARK(BM_Notification)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();

// The creation notification alone, beside one scan: finding the object, with
// none of the destruction's walk over the windows below the destroyed one.
void BM_CreateNotification(benchmark::State& state) {
    NotificationPair(state, false, Stranger::eBare);
}
BENCHMARK(BM_CreateNotification)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();

// Both notifications for a window whose CWnd no registered object uses.
void BM_NotificationFrameworkWindow(benchmark::State& state) {
    NotificationPair(state, true, Stranger::eFramework);
}
BENCHMARK(BM_NotificationFrameworkWindow)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime();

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
