#include "tools/convert_command.h"

#include <map>
#include <optional>
#include <ostream>

#include "file/legacy_reader.h"
#include "platform/win32/desktop.h"
#include "tools/json_writer.h"
#include "tools/number_text.h"
#include "tools/output_target.h"
#include "tools/screen_setup.h"
#include "tools/settings_source.h"

namespace lkptool {

namespace {

bool SameTables(const Lkp::TableMap& a, const Lkp::TableMap& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first) return false;
        const auto& ca = ia->second.m_mapColumns;
        const auto& cb = ib->second.m_mapColumns;
        const auto& ra = ia->second.m_mapRows;
        const auto& rb = ib->second.m_mapRows;
        if (ca.size() != cb.size() || ra.size() != rb.size()) return false;
        for (auto x = ca.begin(), y = cb.begin(); x != ca.end(); ++x, ++y) {
            if (x->first != y->first || x->second.m_nWidth != y->second.m_nWidth ||
                x->second.m_nPosition != y->second.m_nPosition ||
                x->second.m_bVisible != y->second.m_bVisible) {
                return false;
            }
        }
        for (auto x = ra.begin(), y = rb.begin(); x != ra.end(); ++x, ++y) {
            if (x->first != y->first || x->second.m_nHeight != y->second.m_nHeight ||
                x->second.m_nPosition != y->second.m_nPosition ||
                x->second.m_bVisible != y->second.m_bVisible) {
                return false;
            }
        }
    }
    return true;
}

// Whether `written` (read back from the XML file) holds what `source` held.
// The XML format reads every record that is not a docked pane back as a
// top-level window, so a bare record matches a window record with the same
// rectangle, name and tables.
bool SameRecord(const KCLkpBaseSavedSettings& source, const KCLkpBaseSavedSettings& written) {
    if (!(source.m_rcWindow == written.m_rcWindow) ||
        source.m_strWindowName != written.m_strWindowName ||
        !SameTables(source.m_mapTables, written.m_mapTables)) {
        return false;
    }
    const auto* dockedSource = dynamic_cast<const KCLkpDockedSavedSettings*>(&source);
    const auto* dockedWritten = dynamic_cast<const KCLkpDockedSavedSettings*>(&written);
    if ((dockedSource == nullptr) != (dockedWritten == nullptr)) return false;
    if (dockedSource) {
        return dockedSource->m_bDocked == dockedWritten->m_bDocked &&
               dockedSource->m_nDockType == dockedWritten->m_nDockType &&
               dockedSource->m_nPos1 == dockedWritten->m_nPos1 &&
               dockedSource->m_nPos2 == dockedWritten->m_nPos2 &&
               dockedSource->m_fSize1 == dockedWritten->m_fSize1 &&
               dockedSource->m_nSize2 == dockedWritten->m_nSize2;
    }
    const auto* windowSource = dynamic_cast<const PersWndSetting*>(&source);
    const auto* windowWritten = dynamic_cast<const PersWndSetting*>(&written);
    if (windowWritten == nullptr) return false;
    return (windowSource ? windowSource->m_bMaximized : false) == windowWritten->m_bMaximized;
}

bool SameSettings(const KCLkpSettingMap& source, const KCLkpSettingMap& written) {
    if (source.Size() != written.Size()) return false;
    for (const auto& [id, record] : source.m_mapSettings) {
        const KCLkpBaseSavedSettings* other = written.GetWndSettings(id);
        if (other == nullptr || !SameRecord(*record, *other)) return false;
    }
    return true;
}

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
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")";
}

void PrintMovedWindows(const std::vector<MovedWindow>& moved, bool deskGiven, std::ostream& out) {
    if (moved.empty()) return;
    out << (moved.size() == 1 ? "1 window lies" : std::to_string(moved.size()) + " windows lie")
        << " on no monitor of the desk it was read on (" << DeskText() << ") and "
        << (moved.size() == 1 ? "was" : "were") << " moved to (100, 100)"
        << (deskGiven ? "" : "; --monitor gives the desk the file came from") << ":\n";
    for (const MovedWindow& w : moved) {
        out << "  window " << IdText(w.id) << ' '
            << (w.name.empty() ? std::string("(no name)") : JsonQuote(w.name)) << ": from "
            << PointText(w.saved) << " to " << PointText(w.written) << ", " << RectWidth(w.written)
            << " x " << RectHeight(w.written) << '\n';
    }
}

}  // namespace

int RunConvert(const ConvertOptions& options, Console& console) {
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
            source.DamageText() +
                "; nothing written (--force converts the windows read before the damage)");
    }
    if (auto problem = OutputProblem(options.out)) {
        return ReportFileError(console.err, options.out, *problem);
    }
    KCLkpSettingMap& settings = source.map;
    try {
        settings.WriteSettingsFile(options.out, {});
    } catch (const std::exception& e) {
        return ReportFileError(console.err, options.out, std::string("cannot write: ") + e.what());
    }

    // The writer reports nothing; the file itself says whether it worked.
    SettingsSource written;
    if (OpenSettingsFile(options.out, &written) || written.format != SettingsFormat::kXml ||
        !SameSettings(settings, written.map)) {
        return ReportFileError(console.err, options.out,
                               "cannot write the XML settings file (it is missing or unchanged)");
    }
    console.out << "Converted " << options.in.string() << " (" << FormatName(source.format) << ", "
                << settings.Size() << " windows"
                << (damaged ? ", damaged: the rest is dropped" : "") << ") to "
                << options.out.string() << " (XML)\n";
    PrintMovedWindows(MovedWindows(saved, settings), !options.monitors.empty(), console.out);
    return kExitOk;
}

}  // namespace lkptool
