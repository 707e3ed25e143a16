#include "tools/convert_command.h"

#include <optional>
#include <ostream>

#include "tools/screen_setup.h"
#include "tools/settings_file_probe.h"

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

}  // namespace

int RunConvert(const ConvertOptions& options, Console& console) {
    const SettingsProbe probe = ProbeSettingsFile(options.in);
    if (probe.error) return ReportFileError(console.err, options.in, *probe.error);

    // The writer records the primary screen's resolution: on a screen of the
    // input's own resolution the output keeps it.
    UseScreenOf(probe.resolution);
    KCLkpSettingMap settings;
    if (auto error = ReadSettingsInto(options.in, &settings)) {
        return ReportFileError(console.err, options.in, *error);
    }
    const std::optional<Lkp::LegacyReadResult> legacy = CheckLegacy(options.in, probe.format);
    const bool damaged = legacy && !legacy->complete;
    if (damaged && !options.partial) {
        return ReportFileError(
            console.err, options.in,
            LegacyDamageText(*legacy) +
                "; nothing written (--partial converts the windows read before the damage)");
    }
    try {
        settings.WriteSettingsFile(options.out, {});
    } catch (const std::exception& e) {
        return ReportFileError(console.err, options.out, std::string("cannot write: ") + e.what());
    }

    // The writer reports nothing; the file itself says whether it worked.
    const SettingsProbe written = ProbeSettingsFile(options.out);
    KCLkpSettingMap readBack;
    if (written.error || written.format != SettingsFormat::kXml ||
        ReadSettingsInto(options.out, &readBack) || !SameSettings(settings, readBack)) {
        return ReportFileError(console.err, options.out,
                               "cannot write the XML settings file (it is missing or unchanged)");
    }
    console.out << "Converted " << options.in.string() << " (" << FormatName(probe.format) << ", "
                << settings.Size() << " windows"
                << (damaged ? ", damaged: the rest is dropped" : "") << ") to "
                << options.out.string() << " (XML)\n";
    return kExitOk;
}

}  // namespace lkptool
