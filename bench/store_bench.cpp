// The redirected settings store against the plain work it stands on: saving
// and loading a full map (65,535 entries) against one fwrite/fread of the
// same bytes (plus, for loading, inserting the same entries into the same
// kind of map), the redirection test over 1, 10 and 100 fragments, and a
// DWORD read and write through a redirected key. At exit the ratios of each
// pair are printed; StoreSave and StoreLoad run the save and load pairs in
// alternation within one run and report the ratio as a counter, and
// StoreSaveSerialised pairs saving with a raw serialise of the same map into
// one buffer plus the fwrite + fsync.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/paired.h"
#include "bench/platform.h"
#include "store/settings_store.h"
#include "store/store_file.h"

// The bench's own access to the statics the product gives no operation for.
struct KCLkpSettingsStoreTestAccess {
    static void ResetFragments() { KCLkpSettingsStore::ms_vecRegPath.clear(); }
    static const auto& Map() { return KCLkpSettingsStore::ms_umapKey; }
};

namespace {

using Clock = std::chrono::steady_clock;
using KeyMap =
    std::unordered_map<std::u16string, std::string, kstlex::ihash, KCLkpSettingsStore::iequal_to>;

class BenchStore : public KCLkpSettingsStore {
  public:
    using KCLkpSettingsStore::IsRegKeyRedirected;
    using KCLkpSettingsStore::ReadFromFile;
    using KCLkpSettingsStore::WriteToFile;
};

std::u16string Utf16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

const std::u16string kProduct = u"Software\\Karvex Information Technology\\Product\\17.0\\";

// Mean wall time per iteration of each benchmark, for the ratios at exit.
struct Timings {
    std::map<std::string, double> seconds;
    ~Timings() {
        const std::pair<const char*, const char*> pairs[] = {
            {"WriteToFile", "Baseline_fwrite"},
            {"WriteToFile", "Baseline_fwrite_fsync"},
            {"ReadFromFile", "Baseline_fread_insert"},
        };
        for (const auto& [ours, base] : pairs) {
            if (seconds.count(ours) != 0 && seconds.count(base) != 0) {
                std::printf("ratio %s / %s = %.2f\n", ours, base, seconds[ours] / seconds[base]);
            }
        }
    }
};
Timings g_timings;

void Record(const char* name, Clock::duration elapsed, benchmark::State& state) {
    if (state.iterations() != 0) {
        g_timings.seconds[name] = std::chrono::duration<double>(elapsed).count() /
                                  static_cast<double>(state.iterations());
    }
}

// One full map, made once through the store's public operations: 1,024 keys
// of 46 units, each with 63 values whose keys are 46 to 80 units long and
// whose values are 4 to 2,000 bytes. Together 65,535 entries.
struct FullMap {
    std::filesystem::path file;
    std::string image;                                            // the file's bytes
    std::vector<std::pair<std::u16string, std::string>> entries;  // the same, in memory

    FullMap() {
        file = std::filesystem::temp_directory_path() /
               ("lkp-store-bench-" + std::to_string(lkp_bench::ProcessId()) + ".dat");
        KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
        KCLkpSettingsStore::SetSettingsFile(file);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> valueSize(4, 2000);
        std::uniform_int_distribution<int> nameSize(0, 29);
        {
            BenchStore store;
            for (int key = 0; key < 1024; ++key) {
                char path[48];
                std::snprintf(path, sizeof path, "Workspace\\Pane-%04d", key);
                store.CreateKey(LkpAsWide((kProduct + Utf16(path)).c_str()));
                for (int value = 0; value < (key == 1023 ? 62 : 63); ++value) {
                    char name[16];
                    std::snprintf(name, sizeof name, "V%02d", value);
                    const std::u16string fullName =
                        Utf16(name) +
                        std::u16string(static_cast<std::size_t>(nameSize(random)), u'x');
                    std::vector<BYTE> bytes(static_cast<std::size_t>(valueSize(random)),
                                            static_cast<BYTE>(value));
                    store.Write(LkpAsWide(fullName.c_str()), bytes.data(),
                                static_cast<UINT>(bytes.size()));
                }
            }
            if (!store.WriteToFile()) {
                std::fprintf(stderr, "store bench: the full map was not saved\n");
                std::abort();
            }
        }
        for (const auto& entry : KCLkpSettingsStoreTestAccess::Map()) {
            entries.emplace_back(entry.first, entry.second);
        }
        std::FILE* f = std::fopen(file.string().c_str(), "rb");
        image.resize(std::filesystem::file_size(file));
        if (std::fread(image.data(), 1, image.size(), f) != image.size()) {
            std::abort();
        }
        std::fclose(f);
    }
    ~FullMap() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        std::filesystem::remove(file.string() + "-baseline", ec);
    }
};

FullMap& TheMap() {
    static FullMap map;
    return map;
}

void WriteToFile(benchmark::State& state) {
    FullMap& full = TheMap();
    BenchStore store;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!store.WriteToFile()) {
            state.SkipWithError("save failed");
        }
    }
    Record("WriteToFile", Clock::now() - start, state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.image.size()));
}

// The plain write the save baselines are made of: one fwrite of the bytes,
// and an fsync when `sync`.
void WriteBytes(const std::string& target, const std::string& bytes, bool sync) {
    std::FILE* f = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (sync) {
        std::fflush(f);
        lkp_bench::FlushToDisk(f);
    }
    std::fclose(f);
}

// The same entries in the same kind of map as the store's.
KeyMap InsertAll(const FullMap& full) {
    KeyMap map;
    map.reserve(full.entries.size());
    for (const auto& [key, value] : full.entries) {
        map.insert_or_assign(key, value);
    }
    return map;
}

// The plain load the load baselines are made of: one fread of the file and
// inserting its entries.
void ReadAndInsert(const FullMap& full) {
    std::string bytes(full.image.size(), '\0');
    std::FILE* f = std::fopen(full.file.string().c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    KeyMap map = InsertAll(full);
    benchmark::DoNotOptimize(map);
}

void BaselineWrite(benchmark::State& state, bool sync, const char* name) {
    FullMap& full = TheMap();
    const std::string target = full.file.string() + "-baseline";
    const auto start = Clock::now();
    for (auto _ : state) {
        WriteBytes(target, full.image, sync);
    }
    Record(name, Clock::now() - start, state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.image.size()));
}

void Baseline_fwrite(benchmark::State& state) { BaselineWrite(state, false, "Baseline_fwrite"); }
void Baseline_fwrite_fsync(benchmark::State& state) {
    BaselineWrite(state, true, "Baseline_fwrite_fsync");
}

void ReadFromFile(benchmark::State& state) {
    FullMap& full = TheMap();
    BenchStore store;
    const auto start = Clock::now();
    for (auto _ : state) {
        KCLkpSettingsStore::SetSettingsFile(full.file);  // drops the map, as a restart
        unsigned int version = 0;
        if (!store.ReadFromFile(&version) ||
            KCLkpSettingsStoreTestAccess::Map().size() != full.entries.size()) {
            state.SkipWithError("load failed");
        }
    }
    Record("ReadFromFile", Clock::now() - start, state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.image.size()));
}

void Baseline_fread_insert(benchmark::State& state) {
    FullMap& full = TheMap();
    const auto start = Clock::now();
    for (auto _ : state) {
        ReadAndInsert(full);
    }
    Record("Baseline_fread_insert", Clock::now() - start, state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.image.size()));
}

// Our save, paired with `baseline` and reported as the ratio `ratioName`.
template <typename Base>
void PairedSave(benchmark::State& state, Base baseline, const std::string& ratioName) {
    BenchStore store;
    lkp_bench::Paired(
        state, 1,
        [&] {
            if (!store.WriteToFile()) {
                state.SkipWithError("save failed");
            }
        },
        baseline, ratioName);
}

// The same pairs, ours and the baseline in alternation within one run (see
// bench/paired.h), with the ratio as a counter: saving against one
// fwrite + fsync of the same bytes, loading against fread + inserting.
void StoreSave(benchmark::State& state) {
    FullMap& full = TheMap();
    const std::string target = full.file.string() + "-baseline";
    PairedSave(
        state, [&] { WriteBytes(target, full.image, true); }, "x_fwrite_fsync");
}

// Saving against the whole of the plain work: the same entries, held in the
// same kind of map, serialised raw (each key's and value's length and bytes)
// into one buffer, then one fwrite + fsync; the mirror of StoreLoad's
// baseline, which reads and inserts.
void StoreSaveSerialised(benchmark::State& state) {
    FullMap& full = TheMap();
    const KeyMap map = InsertAll(full);
    const std::string target = full.file.string() + "-baseline";
    auto append = [](std::string* out, const void* data, std::uint32_t size) {
        out->append(reinterpret_cast<const char*>(&size), sizeof size);
        out->append(static_cast<const char*>(data), size);
    };
    PairedSave(
        state,
        [&] {
            std::string image;
            image.reserve(full.image.size());
            for (const auto& [key, value] : map) {
                append(&image, key.data(), static_cast<std::uint32_t>(key.size() * 2));
                append(&image, value.data(), static_cast<std::uint32_t>(value.size()));
            }
            WriteBytes(target, image, true);
        },
        "x_serialise_fwrite_fsync");
}

void StoreLoad(benchmark::State& state) {
    FullMap& full = TheMap();
    BenchStore store;
    lkp_bench::Paired(
        state, 1,
        [&] {
            KCLkpSettingsStore::SetSettingsFile(full.file);  // drops the map, as a restart
            unsigned int version = 0;
            if (!store.ReadFromFile(&version) ||
                KCLkpSettingsStoreTestAccess::Map().size() != full.entries.size()) {
                state.SkipWithError("load failed");
            }
        },
        [&] { ReadAndInsert(full); }, "x_fread_insert");
}

// The matching fragment is the last of the list, so every fragment is tried.
void IsRegKeyRedirected(benchmark::State& state) {
    KCLkpSettingsStoreTestAccess::ResetFragments();
    for (int i = 1; i < state.range(0); ++i) {
        KCLkpSettingsStore::AddRedirectedRegPath(u"Toolbar-" + Utf16(std::to_string(i)));
    }
    KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
    KCLkpSettingsStore::SetSettingsFile({});
    BenchStore store;
    const std::u16string key = kProduct + u"Workspace\\DockingManager-128\\Pane-3\\";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.IsRegKeyRedirected(key));
    }
    KCLkpSettingsStoreTestAccess::ResetFragments();
}

void DwordThroughRedirectedKey(benchmark::State& state, bool write) {
    KCLkpSettingsStoreTestAccess::ResetFragments();
    KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
    KCLkpSettingsStore::SetSettingsFile({});  // in memory only: nothing is saved
    BenchStore store;
    store.CreateKey(LkpAsWide((kProduct + u"Workspace\\DockingManager-128").c_str()));
    for (int i = 0; i < 1000; ++i) {
        store.Write(LkpAsWide((u"Value-" + Utf16(std::to_string(i))).c_str()), DWORD{1});
    }
    DWORD value = 0;
    for (auto _ : state) {
        if (write) {
            benchmark::DoNotOptimize(store.Write(TEXT("Value-500"), ++value));
        } else {
            benchmark::DoNotOptimize(store.Read(TEXT("Value-500"), value));
        }
    }
}

void WriteDword(benchmark::State& state) { DwordThroughRedirectedKey(state, true); }
void ReadDword(benchmark::State& state) { DwordThroughRedirectedKey(state, false); }

}  // namespace

BENCHMARK(WriteToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline_fwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline_fwrite_fsync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline_fread_insert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreSave)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StoreSaveSerialised)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StoreLoad)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(IsRegKeyRedirected)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(WriteDword);
BENCHMARK(ReadDword);
