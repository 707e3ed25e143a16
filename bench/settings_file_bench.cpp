// Reading and writing settings files of 1,000 to 100,000 windows, each beside
// its baseline in the same run (alternating, see bench/paired.h):
//   Read/N       KCLkpSettingMap::ReadSettingsFile of a file of top-level
//                windows (one table of 20 columns and 5 rows each), against
//                pugixml loading the file and walking it into a std::map of
//                the same records (x_pugixml; ns_per_window is ours per window)
//   ReadMixed/N  the same on a file of mixed records (bench/settings_files.h:
//                frames with one or two tables of 8 columns and 3 rows, docked
//                panes with all six values and a table), against pugixml's
//                default parse and the walk of bench/pugixml_walk.h into a map
//                of the same records
//   Write/N      KCLkpSettingMap::WriteSettingsFile, against pugixml building
//                the same tree and saving it through Gen::WriteFileAtomically
//                (fsync, rename) like our writer (x_pugixml_durable)
// Run with --benchmark_repetitions=7 and read the medians. PeakRss/100000 and
// PeakRssMixed/100000 read the largest file of each kind in child processes
// of their own, ours and pugixml's walk in turn, and report each child's peak
// memory and their ratio, with two floors: a child that only starts (idle)
// and one that holds the same map, made in memory (map).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/paired.h"
#include "bench/platform.h"
#include "bench/pugixml_walk.h"
#include "bench/settings_files.h"
#include "model/setting_map.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/utf.h"
#include "platform/win32/winuser.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path s_dir = [] {
        fs::path p =
            fs::temp_directory_path() / ("lkp-bench-" + std::to_string(lkp_bench::ProcessId()));
        fs::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return p;
    }();
    return s_dir;
}

enum class Kind { eFrames, eMixed };

void Fill(Kind kind, KCLkpSettingMap* pMap, int nWindows) {
    if (kind == Kind::eFrames) {
        lkp_bench::FillFrames(pMap, nWindows);
    } else {
        lkp_bench::FillMixed(pMap, nWindows);
    }
}

// The input file of each kind and size, written once by the library.
const fs::path& InputFile(int nWindows, Kind kind = Kind::eFrames) {
    static std::map<std::pair<int, Kind>, fs::path> s_files;
    auto [it, bNew] = s_files.try_emplace({nWindows, kind});
    if (bNew) {
        it->second = Folder() / (std::string(kind == Kind::eFrames ? "frames-" : "mixed-") +
                                 std::to_string(nWindows) + ".xml");
        KCLkpSettingMap map;
        Fill(kind, &map, nWindows);
        map.WriteSettingsFile(it->second, {});
    }
    return it->second;
}

// Yields 0 for a missing node or for text that is no number: pugixml gives an empty string for a
// null node, and from_chars leaves v alone when it fails, also on overflow.
LONG Long(pugi::xml_node node) {
    LONG v = 0;
    const char* text = node.child_value();
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}

// Follows the same rule as Long: an absent or unreadable attribute counts as 0.
LONG LongAttribute(pugi::xml_node node, const char* name) {
    LONG v = 0;
    const char* text = node.attribute(name).value();
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}

// Only the exact text true counts, so a missing element, 1 or True gives false.
bool Flag(pugi::xml_node node) { return std::strcmp(node.child_value(), "true") == 0; }

// The baseline's walk: what a program using pugixml alone would write to get
// the same records (top-level windows, as the bench files hold) into a
// std::map, names and table ids as UTF-16.
std::map<LONG, PersWndSetting> PugiWalk(const pugi::xml_document& doc) {
    std::map<LONG, PersWndSetting> out;
    pugi::xml_node root;
    for (pugi::xml_node c = doc.child("DI_COMPONENTS").child("DI_COMPONENT"); c;
         c = c.next_sibling("DI_COMPONENT")) {
        // Component 0 holds the metadata, so the settings are found by id and not by position. If
        // no component matches, root stays null, the loops below do not run and the result is
        // empty.
        if (std::strcmp(c.attribute("id").value(), "1") == 0) {
            root = c.child("LKP");
        }
    }
    for (pugi::xml_node s = root.child("LKP_WINDOWS").child("LKP_SETTING"); s;
         s = s.next_sibling("LKP_SETTING")) {
        // Filled in place (the first setting of an id stays): the records
        // have no move constructor, so building one aside would copy it.
        auto [it, bNew] = out.try_emplace(LongAttribute(s, "windowid"));
        if (!bNew) {
            continue;
        }
        PersWndSetting& rec = it->second;
        rec.m_eType = static_cast<Lkp::EWindowType>(LongAttribute(s, "windowtype"));
        rec.m_strWindowName = Gen::Utf8ToUtf16(s.attribute("windowname").value());
        const pugi::xml_node r = s.child("LKP_RECT");
        rec.m_rcWindow = {Long(r.child("LKP_LEFT")), Long(r.child("LKP_TOP")),
                          Long(r.child("LKP_RIGHT")), Long(r.child("LKP_BOTTOM"))};
        rec.m_bMaximized = Flag(r.child("LKP_MAXIMIZED"));
        for (pugi::xml_node t = s.child("LKP_TABLE"); t; t = t.next_sibling("LKP_TABLE")) {
            auto [table, bNewTable] =
                rec.m_mapTables.try_emplace(Gen::Utf8ToUtf16(t.attribute("tableid").value()));
            // As with settings, the first table of an id stays and a later one is passed over
            // whole, columns and rows included.
            if (!bNewTable) {
                continue;
            }
            Lkp::TableInfo& info = table->second;
            for (pugi::xml_node c = t.child("LKP_COLUMN"); c; c = c.next_sibling("LKP_COLUMN")) {
                info.m_mapColumns.try_emplace(
                    static_cast<ULONG>(LongAttribute(c, "columnid")),
                    Lkp::ColumnInfo{Long(c.child("LKP_WIDTH")), Long(c.child("LKP_COLPOSITION")),
                                    Flag(c.child("LKP_VISIBLE"))});
            }
            for (pugi::xml_node w = t.child("LKP_ROW"); w; w = w.next_sibling("LKP_ROW")) {
                info.m_mapRows.try_emplace(
                    static_cast<ULONG>(LongAttribute(w, "rowid")),
                    Lkp::RowInfo{Long(w.child("LKP_HEIGHT")), Long(w.child("LKP_ROWPOSITION")),
                                 Flag(w.child("LKP_VISIBLE"))});
            }
            // Counted from the maps after filling, so a repeated id counts once: 20 column
            // elements of which two share an id give 19.
            info.m_nColumns = static_cast<ULONG>(info.m_mapColumns.size());
            info.m_nRows = static_cast<ULONG>(info.m_mapRows.size());
        }
    }
    return out;
}

using MixedRecords = std::map<std::int32_t, std::unique_ptr<KCLkpBaseSavedSettings>>;

// The baseline's walk of a file of either kind.
std::size_t PugiRecords(Kind kind, const pugi::xml_document& doc) {
    if (kind == Kind::eFrames) return PugiWalk(doc).size();
    const MixedRecords records =
        lkp_bench::PugiWalk<KCLkpBaseSavedSettings, PersWndSetting, KCLkpDockedSavedSettings>(doc);
    return records.size();
}

void ReadPair(benchmark::State& state, Kind kind) {
    const fs::path& file = InputFile(static_cast<int>(state.range(0)), kind);
    const auto nWindows = static_cast<std::size_t>(state.range(0));
    const lkp_bench::PairedTimes t = lkp_bench::Paired(
        state, 1,
        [&] {
            KCLkpSettingMap map;
            map.ReadSettingsFile(file);
            if (map.Size() != nWindows) {
                state.SkipWithError("wrong number of windows read");
            }
        },
        [&] {
            pugi::xml_document doc;
            if (!doc.load_file(file.c_str())) {
                state.SkipWithError("parse failed");
            }
            if (PugiRecords(kind, doc) != nWindows) {
                state.SkipWithError("wrong number of windows walked");
            }
        },
        "x_pugixml");
    if (state.iterations() > 0) {
        state.counters["ns_per_window"] =
            t.dOurs / static_cast<double>(state.iterations()) / static_cast<double>(nWindows) * 1e9;
    }
}

void Read(benchmark::State& state) { ReadPair(state, Kind::eFrames); }
void ReadMixed(benchmark::State& state) { ReadPair(state, Kind::eMixed); }

// Text of a number, as the library writes it (plain decimal).
template <class T>
const char* Text(T value, char (&buf)[32]) {
    *std::to_chars(buf, buf + sizeof buf - 1, value).ptr = '\0';
    // Points into the caller's buffer, so the next call with that buffer overwrites the text.
    // BuildTree can share one buffer because pugixml copies a string when it is assigned. Of the
    // 32 bytes one is kept for the terminator, which to_chars does not write.
    return buf;
}

void Value(pugi::xml_node parent, const char* name, long value) {
    char buf[32];
    parent.append_child(name).text().set(Text(value, buf));
}

// The tree our writer makes, built with pugixml alone.
void BuildTree(pugi::xml_document& doc, const KCLkpSettingMap& map) {
    // Nodes are appended in document order, because pugixml saves them in the order they stand in
    // the tree.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node comps = doc.append_child("DI_COMPONENTS");
    comps.append_attribute("format") = "1";
    pugi::xml_node c0 = comps.append_child("DI_COMPONENT");
    c0.append_attribute("id") = "0";
    pugi::xml_node meta = c0.append_child("DI_METADATA");
    meta.append_attribute("xmlns") = "kxmldimeta";
    for (const char* name :
         {"DI_APPLICATION", "DI_FORMATVERSION", "DI_TITLE", "DI_SUBJECT", "DI_AUTHOR", "DI_COMPANY",
          "DI_CREATED", "DI_MODIFIED", "DI_REVISION", "DI_LANGUAGE", "DI_KEYWORDS", "DI_CATEGORY",
          "DI_DESCRIPTION", "DI_COMMENT"}) {
        // The metadata elements stay empty; they are there so that both writers produce the same
        // structure.
        meta.append_child(name);
    }
    pugi::xml_node c1 = comps.append_child("DI_COMPONENT");
    c1.append_attribute("id") = "1";
    pugi::xml_node root = c1.append_child("LKP");
    root.append_attribute("xmlns") = "kxmllkp";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xsi:schemaLocation") = "kxmllkp kxmllkp.xsd";
    pugi::xml_node res = root.append_child("LKP_GENERAL").append_child("LKP_RESOLUTION");
    Value(res, "LKP_X", GetSystemMetrics(SM_CXSCREEN));
    Value(res, "LKP_Y", GetSystemMetrics(SM_CYSCREEN));
    pugi::xml_node windows = root.append_child("LKP_WINDOWS");
    char buf[32];
    for (const auto& [lId, pRec] : map.m_mapSettings) {
        // The cast relies on the map holding only PersWndSetting records, which is what FillMap
        // puts in. The constant window type below rests on the same condition.
        const auto* pWnd = static_cast<const PersWndSetting*>(pRec);
        pugi::xml_node s = windows.append_child("LKP_SETTING");
        s.append_attribute("windowid") = Text(lId, buf);
        s.append_attribute("windowtype") = "1";
        // Narrows each UTF-16 unit to one char, which is exact only for ASCII. FillMap's names,
        // Window A to Window Z, meet that.
        s.append_attribute("windowname") =
            std::string(pWnd->m_strWindowName.begin(), pWnd->m_strWindowName.end()).c_str();
        pugi::xml_node rect = s.append_child("LKP_RECT");
        Value(rect, "LKP_LEFT", pWnd->m_rcWindow.left);
        Value(rect, "LKP_TOP", pWnd->m_rcWindow.top);
        Value(rect, "LKP_RIGHT", pWnd->m_rcWindow.right);
        Value(rect, "LKP_BOTTOM", pWnd->m_rcWindow.bottom);
        rect.append_child("LKP_MAXIMIZED").text().set(pWnd->m_bMaximized ? "true" : "false");
        for (const auto& [strId, table] : pWnd->m_mapTables) {
            pugi::xml_node t = s.append_child("LKP_TABLE");
            t.append_attribute("tableid") = std::string(strId.begin(), strId.end()).c_str();
            for (const auto& [c, col] : table.m_mapColumns) {
                pugi::xml_node n = t.append_child("LKP_COLUMN");
                // Ids are written as signed numbers, and PugiWalk reads them as signed before
                // casting back, so an id beyond LONG's range returns to the same ULONG.
                n.append_attribute("columnid") = Text(static_cast<LONG>(c), buf);
                Value(n, "LKP_WIDTH", col.m_nWidth);
                Value(n, "LKP_COLPOSITION", col.m_nPosition);
                n.append_child("LKP_VISIBLE").text().set(col.m_bVisible ? "true" : "false");
            }
            for (const auto& [r, row] : table.m_mapRows) {
                pugi::xml_node n = t.append_child("LKP_ROW");
                n.append_attribute("rowid") = Text(static_cast<LONG>(r), buf);
                Value(n, "LKP_HEIGHT", row.m_nHeight);
                Value(n, "LKP_ROWPOSITION", row.m_nPosition);
                n.append_child("LKP_VISIBLE").text().set(row.m_bVisible ? "true" : "false");
            }
        }
    }
}

struct StringWriter : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
    }
};

// pugixml's tree saved the way our writer saves: to a temporary file in the
// same folder, flushed, synced and renamed over the old one.
bool PugiWriteDurable(const KCLkpSettingMap& map, const fs::path& file) {
    pugi::xml_document doc;
    BuildTree(doc, map);
    // WriteFileAtomically takes the complete contents, so the document is first saved into one
    // string in memory.
    StringWriter writer;
    doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    return Gen::WriteFileAtomically(file, writer.bytes);
}

void Write(benchmark::State& state) {
    KCLkpSettingMap map;
    lkp_bench::FillFrames(&map, static_cast<int>(state.range(0)));
    const fs::path file = Folder() / "out-ours.xml";
    const fs::path pugiFile = Folder() / "out-pugi.xml";
    lkp_bench::Paired(
        state, 1, [&] { map.WriteSettingsFile(file, {}); },
        [&] {
            if (!PugiWriteDurable(map, pugiFile)) {
                state.SkipWithError("save failed");
            }
        },
        "x_pugixml_durable");
}

// The child of PeakRss: reads the file its environment names the way it
// says, writes its own peak memory to the result file, then exits.
const char kChildVariable[] = "LKP_BENCH_RSS_CHILD";    // "<mode>:<kind>:<input path>"
const char kResultVariable[] = "LKP_BENCH_RSS_RESULT";  // result file

void RssChild(benchmark::State& state) {
    const std::string spec = std::getenv(kChildVariable);
    const std::string mode = spec.substr(0, spec.find(':'));
    const std::string rest = spec.substr(mode.size() + 1);
    const Kind kind = rest.rfind("mixed:", 0) == 0 ? Kind::eMixed : Kind::eFrames;
    const std::string path = rest.substr(rest.find(':') + 1);
    for (auto _ : state) {
        if (mode == "ours") {
            KCLkpSettingMap map;
            map.ReadSettingsFile(path);
            benchmark::DoNotOptimize(map.Size());
        } else if (mode == "pugixml") {
            pugi::xml_document doc;
            doc.load_file(path.c_str());
            benchmark::DoNotOptimize(PugiRecords(kind, doc));
        } else if (mode == "map") {
            // The records alone, as reading leaves them: the floor.
            KCLkpSettingMap map;
            Fill(kind, &map, static_cast<int>(std::stol(std::getenv("LKP_BENCH_RSS_WINDOWS"))));
            benchmark::DoNotOptimize(map.Size());
        }
        if (std::FILE* f = std::fopen(std::getenv(kResultVariable), "w")) {
            std::fprintf(f, "%ld\n", lkp_bench::PeakMemoryKiB());
            std::fclose(f);
        }
        std::_Exit(0);
    }
}

// Runs before main, so the benchmark is registered in time for the filter. Both variables must be
// set, since RssChild uses their values without testing for null; an ordinary run therefore does
// not list it.
const bool g_bChildRegistered = [] {
    if (std::getenv(kChildVariable) != nullptr && std::getenv(kResultVariable) != nullptr) {
        benchmark::RegisterBenchmark("RssChild", RssChild)->Iterations(1);
    }
    return true;
}();

// Peak memory in MiB of a child that reads `file` in `mode`; -1 on failure.
double ChildPeakMiB(const std::string& mode, Kind kind, const fs::path& file, int nWindows) {
    const fs::path result = Folder() / ("rss-" + mode + ".txt");
    const lkp_bench::ChildRun run = lkp_bench::RunChild(
        lkp_bench::ThisProgram(), {"--benchmark_filter=^RssChild", "--benchmark_out_format=json"},
        {std::string(kChildVariable) + "=" + mode + ":" +
             (kind == Kind::eMixed ? "mixed:" : "frames:") + file.string(),
         std::string(kResultVariable) + "=" + result.string(),
         "LKP_BENCH_RSS_WINDOWS=" + std::to_string(nWindows)});
    if (!run.bOk) return -1;
    std::FILE* f = std::fopen(result.string().c_str(), "r");
    long nKiB = -1;
    if (f == nullptr || std::fscanf(f, "%ld", &nKiB) != 1) nKiB = -1;
    if (f != nullptr) std::fclose(f);
    return nKiB < 0 ? -1 : static_cast<double>(nKiB) / 1024.0;
}

void PeakRssOf(benchmark::State& state, Kind kind) {
    const int nWindows = static_cast<int>(state.range(0));
    const fs::path& file = InputFile(nWindows, kind);
    double dOurs = 0, dPugi = 0, dIdle = 0, dMap = 0;
    for (auto _ : state) {
        dOurs = ChildPeakMiB("ours", kind, file, nWindows);
        dPugi = ChildPeakMiB("pugixml", kind, file, nWindows);
        dIdle = ChildPeakMiB("idle", kind, file, nWindows);
        dMap = ChildPeakMiB("map", kind, file, nWindows);
    }
    if (dOurs < 0 || dPugi < 0 || dIdle < 0 || dMap < 0) {
        state.SkipWithError("child process failed");
        return;
    }
    state.counters["ours_MiB"] = dOurs;
    state.counters["pugixml_MiB"] = dPugi;
    state.counters["idle_MiB"] = dIdle;
    state.counters["map_MiB"] = dMap;
    state.counters["x_pugixml"] = dOurs / dPugi;
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}

void PeakRss(benchmark::State& state) { PeakRssOf(state, Kind::eFrames); }
void PeakRssMixed(benchmark::State& state) { PeakRssOf(state, Kind::eMixed); }

}  // namespace

BENCHMARK(Read)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ReadMixed)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(Write)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(PeakRss)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakRssMixed)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
