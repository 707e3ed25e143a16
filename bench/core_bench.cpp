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
//
// Teardown: destroying registered window-settings objects (their windows
// open, so each is saved) with few and with 16 times as many registered
// (n_few, n_many: 1,000 and 16,000), in alternating blocks of one run, the
// next ones in registration order as an application closing its windows;
// x_few is the cost of one with many over one with few, which stays near 1
// when a removal does not walk the registered list. Each block starts with
// the caches holding other data, as at an application's close long after its
// windows were made: otherwise the data of 1,000 windows stays in the caches
// between blocks and that of 16,000 does not, which tells of the caches'
// size, not of the teardown.
//
// Under Wine (the Windows build) every real window costs milliseconds to
// make and Wine's own lists grow with them, so the counts stop at
// lkp_bench::MostWindows(): 1,000 windows there, 16,000 on the simulated
// desktop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/paired.h"
#include "bench/platform.h"
#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "model/saved_settings.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/winuser.h"

namespace {

HWND CreateStranger() {
    return CreateWindowExW(0, TEXT("Frame"), TEXT("Stranger"), WS_OVERLAPPEDWINDOW, 10, 10, 300,
                           200, nullptr, nullptr, nullptr, nullptr);
}

// The window told of: one with no CWnd, or one that has a CWnd no registered
// object uses (as the framework's tooltips and menus have).
enum class Stranger { eBare, eFramework };

void NotificationPair(benchmark::State& state, bool bDestroyToo, Stranger stranger) {
    lkp_bench::ResetDesk();
    const auto nRegistered = static_cast<std::size_t>(state.range(0));
    KCLkpLayoutkeepHandler handler;
    std::vector<std::unique_ptr<CWnd>> windows;
    std::vector<std::unique_ptr<KCLkpWndSettings>> settings;
    std::vector<HWND> handles;
    for (std::size_t i = 0; i < nRegistered; ++i) {
        windows.push_back(std::make_unique<CWnd>());
        windows.back()->CreateEx(0, TEXT("Frame"), TEXT(""), WS_OVERLAPPEDWINDOW, 100, 100, 200,
                                 200, nullptr, nullptr);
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
    lkp_bench::ResetDesk();
}

void BM_Notification(benchmark::State& state) { NotificationPair(state, true, Stranger::eBare); }
// 10 to 10,000 registered windows, as many as the desk takes.
void WindowCounts(benchmark::internal::Benchmark* b) {
    for (int n = 10; n <= 10000 && n <= lkp_bench::MostWindows(); n *= 10) b->Arg(n);
}

BENCHMARK(BM_Notification)->Apply(WindowCounts)->UseManualTime();

// The creation notification alone, beside one scan: finding the object, with
// none of the destruction's walk over the windows below the destroyed one.
void BM_CreateNotification(benchmark::State& state) {
    NotificationPair(state, false, Stranger::eBare);
}
BENCHMARK(BM_CreateNotification)->Apply(WindowCounts)->UseManualTime();

// Both notifications for a window whose CWnd no registered object uses.
void BM_NotificationFrameworkWindow(benchmark::State& state) {
    NotificationPair(state, true, Stranger::eFramework);
}
BENCHMARK(BM_NotificationFrameworkWindow)->Apply(WindowCounts)->UseManualTime();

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
    lkp_bench::ResetDesk();
    KCLkpLayoutkeepHandler handler;
    const PersWndSetting rec = RecordWithTable();
    handler.AddWndSettings(kCycleId, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&handler);
    for (auto _ : state) {
        settings.CreateWndSetting(&wnd, kCycleId, false, false, false);
        wnd.CreateEx(0, TEXT("Frame"), TEXT("Cycle"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                     nullptr);
        wnd.DestroyWindow();
    }
    if (handler.GetWndSettings(kCycleId)->m_mapTables.at(Lkp::g_strDefault).m_mapColumns.size() !=
        50) {
        state.SkipWithError("the table did not survive the cycle");
    }
    lkp_bench::ResetDesk();
}
BENCHMARK(BM_Cycle);

void BM_Baseline_BareCycle(benchmark::State& state) {
    lkp_bench::ResetDesk();
    CWnd wnd;
    for (auto _ : state) {
        wnd.CreateEx(0, TEXT("Frame"), TEXT("Cycle"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                     nullptr);
        wnd.DestroyWindow();
    }
    lkp_bench::ResetDesk();
}
BENCHMARK(BM_Baseline_BareCycle);

// A handler with nRegistered objects, each registered for its own open window.
class RegisteredDesk {
  public:
    explicit RegisteredDesk(std::size_t nRegistered) : m_handler() {
        for (std::size_t i = 0; i < nRegistered; ++i) {
            m_windows.push_back(std::make_unique<CWnd>());
            m_windows.back()->CreateEx(0, TEXT("Frame"), TEXT(""), WS_OVERLAPPEDWINDOW, 100, 100,
                                       200, 200, nullptr, nullptr);
            m_settings.emplace_back();
            Register(i);
        }
    }
    RegisteredDesk(const RegisteredDesk&) = delete;
    RegisteredDesk& operator=(const RegisteredDesk&) = delete;
    ~RegisteredDesk() {
        m_settings.clear();
        for (auto& pWnd : m_windows) pWnd->DestroyWindow();
    }

    std::size_t Size() const { return m_settings.size(); }
    void Destroy(std::size_t i) { m_settings[i].reset(); }
    void Register(std::size_t i) {
        m_settings[i] = std::make_unique<KCLkpWndSettings>(&m_handler);
        m_settings[i]->CreateWndSetting(m_windows[i].get(), static_cast<LONG>(i), false, false,
                                        false);
    }
    bool AllRegistered() const {
        return std::all_of(m_settings.begin(), m_settings.end(), [&](const auto& p) {
            return p != nullptr && m_handler.IsRegisteredWindow(p.get());
        });
    }

  private:
    KCLkpLayoutkeepHandler m_handler;
    std::vector<std::unique_ptr<CWnd>> m_windows;
    std::vector<std::unique_ptr<KCLkpWndSettings>> m_settings;
};

// Reads through more memory than the caches hold.
void EvictCaches() {
    static std::vector<unsigned char> s_buffer(std::size_t{64} << 20, 1);
    unsigned sum = 0;
    for (std::size_t i = 0; i < s_buffer.size(); i += 64) sum += s_buffer[i];
    benchmark::DoNotOptimize(sum);
}

void BM_Teardown(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    lkp_bench::ResetDesk();
    const auto nMany = static_cast<std::size_t>(std::min(16000, lkp_bench::MostWindows()));
    const std::size_t nFew = nMany / 16;
    const std::size_t kBlock = std::min<std::size_t>(256, nFew);
    double dSeconds[2] = {0, 0};
    {
        RegisteredDesk desks[2] = {RegisteredDesk(nFew), RegisteredDesk(nMany)};
        std::size_t cursor[2] = {0, 0};
        std::vector<std::size_t> picks;
        bool bSmallFirst = true;
        for (auto _ : state) {
            double dIteration = 0;
            for (int side = 0; side < 2; ++side) {
                const int d = (side == 0) == bSmallFirst ? 0 : 1;
                RegisteredDesk& desk = desks[d];
                // The next objects in registration order, destroyed in one
                // timed block and registered again untimed.
                picks.clear();
                for (std::size_t k = 0; k < kBlock; ++k) {
                    picks.push_back(cursor[d]);
                    cursor[d] = (cursor[d] + 1) % desk.Size();
                }
                EvictCaches();
                const auto t0 = Clock::now();
                for (std::size_t i : picks) desk.Destroy(i);
                const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
                dSeconds[d] += dt;
                dIteration += dt;
                for (std::size_t i : picks) desk.Register(i);
            }
            state.SetIterationTime(dIteration);
            bSmallFirst = !bSmallFirst;
        }
        if (!desks[0].AllRegistered() || !desks[1].AllRegistered()) {
            state.SkipWithError("an object was not registered again");
        }
    }
    const double calls = static_cast<double>(state.iterations()) * kBlock;
    if (calls > 0 && dSeconds[0] > 0) {
        state.counters["n_few"] = static_cast<double>(nFew);
        state.counters["n_many"] = static_cast<double>(nMany);
        state.counters["ns_few"] = dSeconds[0] / calls * 1e9;
        state.counters["ns_many"] = dSeconds[1] / calls * 1e9;
        state.counters["x_few"] = dSeconds[1] / dSeconds[0];
    }
    lkp_bench::ResetDesk();
}
BENCHMARK(BM_Teardown)->UseManualTime();

}  // namespace
