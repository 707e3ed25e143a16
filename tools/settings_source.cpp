/*
 * Opens a settings file in two steps. OpenSettingsFile reads the bytes, sniffs their kind and
 * returns either a problem or nothing; for XML it also reads the records, while for legacy text it
 * takes only the resolution. ReadSettingsRecords then reads the legacy records, so the caller can
 * lay out the simulated screen from that resolution in between. Damaged and DamageText judge by
 * what the two steps left in legacy and xml.
 */
#include "tools/settings_source.h"

#include "file/legacy_reader.h"
#include "file/settings_file_manager.h"
#include "tools/file_bytes.h"
#include "tools/file_kind.h"

namespace lkptool {

namespace {

const std::string& NotSettingsText() {
    static const std::string text =
        "not a settings file (neither Layoutkeep XML nor the legacy \"" +
        std::string(Lkp::kLegacyHeader) + "\" text)";
    return text;
}

// Whether the settings component was read, whole or in part: its problems,
// if any, are those of records and values, met while reading them.
bool ReadInWholeOrPart(const Gen::FileResult& result) {
    if (result.ok()) return true;
    // Only the first problem is looked at; later ones do not change the answer.
    switch (result.First()->what) {
        case Gen::FileProblem::eDamagedRecord:
        case Gen::FileProblem::eBadValue:
        case Gen::FileProblem::eDuplicate:
            return true;
        default:
            return false;
    }
}

}  // namespace

const char* FormatName(SettingsFormat format) {
    return format == SettingsFormat::kXml ? "XML" : "legacy text";
}

bool IsUsableResolution(const Lkp::ScreenResolution& resolution) {
    return resolution.m_lX > 0 && resolution.m_lY > 0 && resolution.m_lX <= 100000 &&
           resolution.m_lY <= 100000;
}

// Until ReadSettingsRecords has run, legacy is empty and a legacy file counts as undamaged.
bool SettingsSource::Damaged() const { return (legacy && !legacy->complete) || !xml.ok(); }

std::string SettingsSource::DamageText() const {
    if (!xml.ok()) {
        std::string text = "damaged settings file: " + xml.First()->Describe();
        // The first problem is described and the others only counted: three issues end in "(and 2
        // more problems)".
        if (xml.issues.size() > 1) {
            const std::size_t more = xml.issues.size() - 1;
            text += " (and " + std::to_string(more) +
                    (more == 1 ? " more problem)" : " more problems)");
        }
        return text;
    }
    // Once xml is ok, getting past this test means legacy holds a value, so the lines below may
    // dereference it.
    if (!Damaged()) return {};
    return std::string("damaged legacy file: ") + Lkp::LegacyStopText(legacy->stop) + " at byte " +
           std::to_string(legacy->stopOffset) + " (" + std::to_string(legacy->records) +
           " of the " + std::to_string(legacy->announced) + " windows it announces read)";
}

// The text passed as done ends the sentence, for example "listed". Call it only for a damaged
// source: otherwise DamageText() is empty and the tail stands alone.
std::string SettingsSource::DamageText(std::string_view done) const {
    return DamageText() +
           (legacy ? "; the windows read before it are " : "; the windows read are ") +
           std::string(done);
}

std::optional<SettingsFormat> SettingsFormatOf(const std::string& bytes) {
    switch (SniffFileKind(bytes)) {
        case FileKind::kXml: {
            // XML is tried out on throwaway objects, because other XML files look the same to the
            // sniffing; a legacy file is accepted by its kind alone.
            KCLkpSettingMap scratch;
            Lkp::ScreenResolution ignored;
            KCLkpDiManager manager(&scratch, &ignored);
            if (ReadInWholeOrPart(manager.ImportComponentFromBufferResult(
                    bytes, KCLkpDiManager::ms_nSettingsComponent))) {
                return SettingsFormat::kXml;
            }
            return std::nullopt;
        }
        case FileKind::kLegacy:
            return SettingsFormat::kLegacy;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> OpenSettingsFile(const std::filesystem::path& path,
                                            SettingsSource* source) {
    source->path = path;
    std::string problem;
    std::optional<std::string> bytes = ReadFileBytes(path, &problem);
    if (!bytes) {
        // These texts must match those of ReadFileBytes exactly, or the addition is silently lost.
        if (problem == "is a folder" || problem == "is not a regular file") {
            problem += ", not a settings file";
        }
        return problem;
    }
    // Earlier results are dropped only once the new bytes are in, so a failed read changes nothing
    // but the path.
    source->bytes = std::move(*bytes);
    source->map.Clear();
    source->legacy.reset();
    source->xml = Gen::FileResult{};
    switch (SniffFileKind(source->bytes)) {
        case FileKind::kEmpty:
            return "is empty (0 bytes), not a settings file";
        case FileKind::kBlank:
            // In the library's words for a file of blanks.
            return "holds only blanks, not a settings file";
        case FileKind::kStore:
            return "is a store file; use 'layoutkeep store dump'";
        case FileKind::kLegacy:
            source->format = SettingsFormat::kLegacy;
            source->resolution =
                Lkp::ReadLegacyResolution(source->bytes).value_or(Lkp::ScreenResolution{});
            return std::nullopt;
        case FileKind::kXml:
            break;
        case FileKind::kOther:
            return NotSettingsText();
    }
    source->format = SettingsFormat::kXml;
    Gen::FileResult result;
    try {
        KCLkpDiManager manager(&source->map, &source->resolution);
        result = manager.ImportComponentFromBufferResult(source->bytes,
                                                         KCLkpDiManager::ms_nSettingsComponent);
    } catch (const std::exception& e) {
        // The import may have stored some records before it threw.
        source->map.Clear();
        return std::string("cannot read: ") + e.what();
    }
    if (ReadInWholeOrPart(result)) {
        source->xml = std::move(result);
        return std::nullopt;
    }
    // Nothing was read: XML of another kind, a DOCTYPE, or XML that does not parse.
    source->map.Clear();
    const Gen::FileIssue& issue = *result.First();
    return (issue.what == Gen::FileProblem::eWrongKind ? "not a settings file: " : "") +
           issue.Describe();
}

// Does nothing for XML, whose records OpenSettingsFile has already stored. The map is cleared
// first, so a second call starts afresh instead of adding to the records of the first.
void ReadSettingsRecords(SettingsSource* source) {
    if (source->format != SettingsFormat::kLegacy) return;
    source->map.Clear();
    source->legacy = Lkp::ReadLegacySettings(source->bytes, &source->map);
}

}  // namespace lkptool
