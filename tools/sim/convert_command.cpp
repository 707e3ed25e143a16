#include "tools/convert_command.h"

#include <map>
#include <optional>
#include <ostream>

#include "file/legacy_reader.h"
#include "file/settings_file_manager.h"
#include "platform/gen/kept_file.h"
#include "platform/win32/desktop.h"
#include "tools/json_writer.h"
#include "tools/number_text.h"
#include "tools/output_target.h"
#include "tools/screen_setup.h"
#include "tools/settings_source.h"
#include "tools/text_table.h"

namespace lkptool {

namespace {

// A window of a legacy file that the off-screen correction moved.
struct MovedWindow {
    LONG id = 0;
    std::u16string name;
    RECT saved{};
    RECT written{};
};

// The records of a legacy file as they stand in it, before the off-screen
// correction: read on a desk whose one monitor covers every place a window
// can be, so no rectangle lies off it. (An empty rectangle is on no monitor
// of any desk and is moved in both readings.)
std::map<LONG, RECT> LegacyPlacesAsSaved(const std::string& bytes) {
    win32sim::Reset();
    win32sim::RemoveAllMonitors();
    constexpr LONG kFar = 1 << 30;
    win32sim::AddMonitor(RECT{-kFar, -kFar, kFar, kFar}, true);
    KCLkpSettingMap map;
    Lkp::ReadLegacySettings(bytes, &map);
    std::map<LONG, RECT> places;
    for (const auto& [id, record] : map.m_mapSettings) places[id] = record->m_rcWindow;
    return places;
}

std::vector<MovedWindow> MovedWindows(const std::map<LONG, RECT>& saved,
                                      const KCLkpSettingMap& read) {
    std::vector<MovedWindow> moved;
    for (const auto& [id, record] : read.m_mapSettings) {
        const auto it = saved.find(id);
        if (it == saved.end() || it->second == record->m_rcWindow) continue;
        moved.push_back({id, record->m_strWindowName, it->second, record->m_rcWindow});
    }
    return moved;
}

// "one monitor 1280 x 1024" or "monitors 1920 x 1080 at (0, 0), 1280 x 1024 at (-1280, 0)".
std::string DeskText() {
    const std::vector<win32sim::MonitorState> monitors = win32sim::Monitors();
    if (monitors.size() == 1) {
        const RECT& r = monitors.front().rect;
        return "one monitor " + std::to_string(RectWidth(r)) + " x " +
               std::to_string(RectHeight(r));
    }
    std::string text = "monitors ";
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RECT& r = monitors[i].rect;
        text += (i ? ", " : "") + std::to_string(RectWidth(r)) + " x " +
                std::to_string(RectHeight(r)) + " at (" + std::to_string(r.left) + ", " +
                std::to_string(r.top) + ")";
    }
    return text;
}

std::string PointText(const RECT& r) {
    // Appended piece by piece (GCC 12 -O3 -Wrestrict false positive on the
    // concatenated temporaries).
    std::string text = "(";
    text += std::to_string(r.left);
    text += ", ";
    text += std::to_string(r.top);
    text += ")";
    return text;
}

// The windows of a legacy file that lie on no monitor of the desk, and what
// became of them: moved to (100, 100), or (`kept`) written where the file
// has them.
void PrintMovedWindows(const std::vector<MovedWindow>& moved, bool kept, bool deskGiven,
                       std::size_t width, std::ostream& out) {
    if (moved.empty()) return;
    const bool one = moved.size() == 1;
    std::string text =
        (one ? std::string("1 window lies") : std::to_string(moved.size()) + " windows lie") +
        " on no monitor of the desk " + (one ? "it was" : "they were") + " read on (" + DeskText() +
        ")";
    if (kept) {
        text += std::string(" and ") + (one ? "keeps its place" : "keep their places") +
                " as the file has " + (one ? "it" : "them") + " (an application opens " +
                (one ? "it" : "them") + " at (100, 100) while no monitor is there); --fit moves " +
                (one ? "it" : "them") +
                " to (100, 100) instead, --monitor gives the desk the file came from:";
    } else {
        text += std::string(" and ") + (one ? "was" : "were") + " moved to (100, 100)" +
                (deskGiven ? "" : "; --monitor gives the desk the file came from") + ":";
    }
    PrintWrapped(out, text, width);
    for (const MovedWindow& w : moved) {
        const std::string name = w.name.empty() ? std::string("(no name)") : JsonQuote(w.name);
        std::string line = "window " + IdText(w.id) + " " + name + ": ";
        line += kept ? "at " + PointText(w.saved) + ", " + std::to_string(RectWidth(w.saved)) +
                           " x " + std::to_string(RectHeight(w.saved))
                     : "from " + PointText(w.saved) + " to " + PointText(w.written) + ", " +
                           std::to_string(RectWidth(w.written)) + " x " +
                           std::to_string(RectHeight(w.written));
        PrintWrapped(out, line, width, "  ", "    ");
    }
}

// The XML a write of `map` on the current desk would put in a file.
std::optional<std::string> SettingsXml(const KCLkpSettingMap& map) {
    Lkp::ScreenResolution resolution;
    resolution.m_lX = GetSystemMetrics(SM_CXSCREEN);
    resolution.m_lY = GetSystemMetrics(SM_CYSCREEN);
    KCLkpDiManager manager(map, &resolution);
    std::string bytes;
    if (!manager.ExportComponentsToBuffer(
            &bytes, {KCLkpDiManager::ms_nMetadataComponent, KCLkpDiManager::ms_nSettingsComponent},
            false, DI::eTransformEncodingUTF8, u"", u"")) {
        return std::nullopt;
    }
    return bytes;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

int RunConvert(const ConvertOptions& options, Console& console) {
    // With OUT "-" the XML goes to standard output and the report beside it
    // to standard error.
    const bool toStandardOutput = options.out == "-";
    std::ostream& report = toStandardOutput ? console.err : console.out;
    SettingsSource source;
    if (auto problem = OpenSettingsFile(options.in, &source)) {
        return ReportFileError(console.err, options.in, *problem);
    }
    std::map<LONG, RECT> saved;
    if (source.format == SettingsFormat::kLegacy) saved = LegacyPlacesAsSaved(source.bytes);
    // The writer records the primary screen's resolution: on a screen of the
    // input's own resolution (or the desk given) the output keeps it.
    if (auto problem = UseDesk(options.monitors, std::nullopt, source.resolution)) {
        return ReportUsageError(console.err, *problem, "convert");
    }
    ReadSettingsRecords(&source);
    const bool damaged = source.Damaged();
    if (damaged && !options.force) {
        return ReportFileError(
            console.err, options.in,
            source.DamageText() + "; nothing written (--force converts the windows as read)");
    }
    if (!toStandardOutput) {
        if (auto problem = OutputProblem(options.out)) {
            return ReportFileError(console.err, options.out, *problem);
        }
    }
    // The reading moved the windows that lie on no monitor of this desk;
    // unless asked to move them (or told the desk), they keep their places.
    const std::vector<MovedWindow> moved = MovedWindows(saved, source.map);
    const bool keepPlaces = !options.fit && options.monitors.empty();
    if (keepPlaces) {
        for (const MovedWindow& w : moved) source.map.m_mapSettings.at(w.id)->m_rcWindow = w.saved;
    }
    const KCLkpSettingMap& settings = source.map;
    const std::string summary =
        "Converted " + options.in.string() + " (" + FormatName(source.format) + ", " +
        CountText(settings.Size(), "window", "windows") +
        (!damaged        ? ""
         : source.legacy ? ", damaged: the rest is dropped"
                         : ", damaged: written as read") +
        ") to " + (toStandardOutput ? std::string("standard output") : options.out.string()) +
        " (XML)";
    if (toStandardOutput) {
        const std::optional<std::string> xml = SettingsXml(settings);
        if (!xml) return ReportFileError(console.err, options.in, "cannot make the XML");
        console.out << *xml;
        PrintWrapped(report, summary, console.width);
        PrintMovedWindows(moved, keepPlaces, !options.monitors.empty(), console.width, report);
        return kExitOk;
    }
    // A damaged file that OUT replaces is kept beside it first, under a name
    // of its own (an earlier kept file is never replaced).
    std::optional<std::filesystem::path> kept;
    if (damaged && SameFile(options.in, options.out)) {
        std::filesystem::path keptAs;
        int error = 0;
        if (!Gen::KeepFileBeside(options.in, ".damaged", &keptAs, &error)) {
            return ReportFileError(console.err, options.in,
                                   "cannot keep the damaged file beside it (" + ErrnoText(error) +
                                       "); nothing written");
        }
        kept = keptAs;
    }
    Gen::FileResult written;
    try {
        written = settings.WriteSettingsFileResult(options.out, {});
    } catch (const std::exception& e) {
        return ReportFileError(console.err, options.out, std::string("cannot write: ") + e.what());
    }
    if (!kept) kept = written.keptAs;
    if (!written.ok()) {
        return ReportFileError(
            console.err, options.out,
            written.First()->Describe() +
                (kept ? "; the damaged file is kept as " + kept->string() : std::string()));
    }
    PrintWrapped(report, summary, console.width);
    if (kept) report << "The damaged file is kept as " << kept->string() << '\n';
    PrintMovedWindows(moved, keepPlaces, !options.monitors.empty(), console.width, report);
    return kExitOk;
}

}  // namespace lkptool
