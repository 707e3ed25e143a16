// Reading and writing settings files of 1,000 to 100,000 windows (one table of
// 20 columns and 5 rows each), each beside its baseline in the same run
// (alternating, see bench/paired.h):
//   Read/N   KCLkpSettingMap::ReadSettingsFile, against pugixml loading the
//            file and walking it into a std::map of the same records
//            (x_pugixml; ns_per_window is ours per window)
//   Write/N  KCLkpSettingMap::WriteSettingsFile, against pugixml building the
//            same tree and saving it through Gen::WriteFileAtomically (fsync,
//            rename) like our writer (x_pugixml_durable)
// Run with --benchmark_repetitions=7 and read the medians. PeakRss/100000 reads
// the largest file in a child process of its own, ours and pugixml's walk in
// turn, and reports each child's peak resident set size and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "model/setting_map.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/utf.h"
#include "platform/win32/winuser.h"

// Measures the settings map's file reading and writing against hand-written pugixml code, and
// compares the memory the two readers need. FillMap produces the records; InputFile saves them
// once per size for the readers, while Write keeps them in memory and saves them repeatedly.
// PugiWalk and BuildTree mirror the library's format, so a change to that format has to be
// repeated in both. For memory, PeakRss starts this same program again with two extra entries
// added to environ; these make the new process register RssChild, which does one read and passes
// its peak back through a small file.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The function-local static creates the folder on the first call, and later calls return the same
// path. The process id in the name keeps runs at the same time apart.
const fs::path& Folder() {
    static const fs::path s_dir = [] {
        fs::path p = fs::temp_directory_path() / ("lkp-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return p;
    }();
    return s_dir;
}

// Fills the map with varied but repeatable records, so each run measures the same data. The ids
// start at 1000 and are distinct, which lets Read compare the number of records with nWindows.
void FillMap(KCLkpSettingMap* pMap, int nWindows) {
    for (int i = 0; i < nWindows; ++i) {
        PersWndSetting rec;
        // The remainders keep the positions within a screen-like range, and the size stays 400 by
        // 300: window 1600 gets left 100, top 700, right 500 and bottom 1000.
        rec.m_rcWindow = {i % 1500, i % 900, i % 1500 + 400, i % 900 + 300};
        rec.m_bMaximized = i % 7 == 0;
        rec.m_strWindowName = u"Window " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        Lkp::TableInfo& table = rec.m_mapTables[Lkp::g_strDefault];
        for (ULONG c = 0; c < 20; ++c) {
            // Widths run from 50 to 107 and positions are the reverse of the ids, so column 0
            // stands at 19. Columns 0, 3, 6 and so on up to 18 are hidden, 7 of the 20.
            table.m_mapColumns[c] = {static_cast<LONG>(50 + c * 3), static_cast<LONG>(19 - c),
                                     c % 3 != 0};
        }
        for (ULONG r = 0; r < 5; ++r) {
            table.m_mapRows[r] = {30, static_cast<LONG>(r), true};
        }
        // These counts are separate from the maps and have to agree with the loops above.
        table.m_nColumns = 20;
        table.m_nRows = 5;
        pMap->AddWndSettings(1000 + i, &rec);
    }
}

// The input file of each size, written once by the library.
const fs::path& InputFile(int nWindows) {
    static std::map<int, fs::path> s_files;
    // try_emplace tells in one lookup whether this size is new. References to std::map elements
    // stay valid when others are added, so the returned path can be held across later calls.
    auto [it, bNew] = s_files.try_emplace(nWindows);
    if (bNew) {
        it->second = Folder() / ("in-" + std::to_string(nWindows) + ".xml");
        KCLkpSettingMap map;
        FillMap(&map, nWindows);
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

// Compares one full read per side in each iteration. The map and the document live inside the
// lambdas, so freeing them is timed too, while InputFile has made the file beforehand. The size
// checks catch a side that would look fast because it read too little.
void Read(benchmark::State& state) {
    const fs::path& file = InputFile(static_cast<int>(state.range(0)));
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
            if (PugiWalk(doc).size() != nWindows) {
                state.SkipWithError("wrong number of windows walked");
            }
        },
        "x_pugixml");
    if (state.iterations() > 0) {
        // Seconds over all iterations become nanoseconds per window: 0.5 s for 10 reads of 1,000
        // windows gives 50,000. The check above avoids dividing by zero when no iteration ran.
        state.counters["ns_per_window"] =
            t.dOurs / static_cast<double>(state.iterations()) / static_cast<double>(nWindows) * 1e9;
    }
}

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

// The map is filled once, outside the timing, and both sides only read it. Each side has its own
// output file, so neither replaces the other's, and from its second call on each save replaces an
// existing file.
void Write(benchmark::State& state) {
    KCLkpSettingMap map;
    FillMap(&map, static_cast<int>(state.range(0)));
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

// The child of PeakRss: reads the file its environment names, writes its own
// peak resident set (VmHWM, which starts afresh at exec) to the result file,
// then exits. A posix_spawn child's ru_maxrss would include the parent's.
const char kChildVariable[] = "LKP_BENCH_RSS_CHILD";    // "<mode>:<input path>"
const char kResultVariable[] = "LKP_BENCH_RSS_RESULT";  // result file

// Returns the peak in KiB, or -1 when the status file cannot be opened or has no such line. strtol
// skips the blanks after the six-character label and stops before the unit, so a line with 5120 kB
// gives 5120.
long PeakRssKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long nKiB = -1;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            nKiB = std::strtol(line + 6, nullptr, 10);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return nKiB;
}

// Runs in the child only. The mode is the part before the first colon, and everything after that
// colon is the path, so a path may contain colons itself. The mode idle matches neither branch:
// nothing is read, and the figure is what the program needs by itself.
void RssChild(benchmark::State& state) {
    const std::string spec = std::getenv(kChildVariable);
    const std::string path = spec.substr(spec.find(':') + 1);
    for (auto _ : state) {
        if (spec.rfind("ours:", 0) == 0) {
            KCLkpSettingMap map;
            map.ReadSettingsFile(path);
            benchmark::DoNotOptimize(map.Size());
        } else if (spec.rfind("pugixml:", 0) == 0) {
            pugi::xml_document doc;
            doc.load_file(path.c_str());
            benchmark::DoNotOptimize(PugiWalk(doc).size());
        }
        // The map or document is already gone here, which does not matter: the value is a
        // high-water mark and does not fall when memory is freed.
        if (std::FILE* f = std::fopen(std::getenv(kResultVariable), "w")) {
            std::fprintf(f, "%ld\n", PeakRssKiB());
            std::fclose(f);
        }
        // Ends the process at once, without exit handlers or a benchmark report. It need not flush
        // open streams, so the result file has to be closed first.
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

// Peak RSS in MiB of a child that reads `file` in `mode`; -1 on failure.
double ChildPeakRssMiB(const std::string& mode, const fs::path& file) {
    const fs::path result = Folder() / ("rss-" + mode + ".txt");
    const std::string var = std::string(kChildVariable) + "=" + mode + ":" + file.string();
    const std::string resultVar = std::string(kResultVariable) + "=" + result.string();
    // A copy of the pointer list only: the strings still belong to environ and to the two locals
    // above, which must live until posix_spawn returns. The list has to end with a null pointer.
    std::vector<char*> env;
    for (char** p = environ; *p != nullptr; ++p) {
        env.push_back(*p);
    }
    env.push_back(const_cast<char*>(var.c_str()));
    env.push_back(const_cast<char*>(resultVar.c_str()));
    env.push_back(nullptr);
    // Gives the full path of the running program, so the child starts whatever the current
    // directory is.
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--benchmark_filter=^RssChild";
    std::string out = "--benchmark_out=/dev/null";
    char* argv[] = {exe.data(), filter.data(), out.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output to the null device, so that its report does not mix with
    // the parent's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. After a failure there is no
    // child to wait for.
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    // Waiting comes before reading the result, as the child writes it just before it ends. A
    // signal or a nonzero exit code counts as failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    std::FILE* f = std::fopen(result.c_str(), "r");
    long nKiB = -1;
    if (f == nullptr || std::fscanf(f, "%ld", &nKiB) != 1) {
        nKiB = -1;
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    // Converts KiB to MiB, so 51200 becomes 50, and keeps -1 as the mark of failure.
    return nKiB < 0 ? -1 : static_cast<double>(nKiB) / 1024.0;
}

void PeakRss(benchmark::State& state) {
    const fs::path& file = InputFile(static_cast<int>(state.range(0)));
    double dOurs = 0, dPugi = 0, dIdle = 0;
    for (auto _ : state) {
        // The children run one after another, each in a new process, so the peak of one cannot
        // carry over into the next.
        dOurs = ChildPeakRssMiB("ours", file);
        dPugi = ChildPeakRssMiB("pugixml", file);
        dIdle = ChildPeakRssMiB("idle", file);
    }
    if (dOurs < 0 || dPugi < 0 || dIdle < 0) {
        state.SkipWithError("child process failed");
        return;
    }
    state.counters["ours_MiB"] = dOurs;
    state.counters["pugixml_MiB"] = dPugi;
    state.counters["idle_MiB"] = dIdle;
    // Compares whole processes; the idle figure is reported beside it and not subtracted. With 60
    // MiB against 40 MiB the ratio is 1.5.
    state.counters["x_pugixml"] = dOurs / dPugi;
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}

}  // namespace

// UseManualTime is required here and for Write, because Paired reports its own measured time for
// each iteration.
BENCHMARK(Read)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Write)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// One iteration is enough, since the counters carry the result; the time shown is merely that of
// running the three children.
BENCHMARK(PeakRss)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
