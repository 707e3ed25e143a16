/*
 * Decides whether a path holds settings and in which format, and turns failures of the library
 * into text. ProbeSettingsFile first looks at the file's status, then tries the XML import, and
 * only then compares the first word with the legacy header. A caller must look at error before
 * format, because format starts as kXml and keeps that value on failure. CheckLegacy takes the
 * format found by the probe.
 */
#include "tools/settings_file_probe.h"

#include <cctype>
#include <cerrno>
#include <fstream>

#include "file/legacy_reader.h"
#include "file/persistence_strategy.h"
#include "file/settings_file_manager.h"
#include "tools/diagnostics.h"

namespace lkptool {

namespace {

// The first whitespace-separated word of the file, read from its first bytes
// only: the legacy header is short, and a large foreign file is not read whole.
std::string FirstWord(std::ifstream& in) {
    std::string word;
    char c = 0;
    while (in.get(c) && std::isspace(static_cast<unsigned char>(c))) {
    }
    // Here c holds the first character that is not blank, or the stream has failed and the word
    // stays empty. For "  ab cd" the result is "ab". The cap of 64 characters ends the reading in
    // a file that has no blanks.
    while (in && !std::isspace(static_cast<unsigned char>(c)) && word.size() < 64) {
        word.push_back(c);
        if (!in.get(c)) break;
    }
    return word;
}

}  // namespace

const char* FormatName(SettingsFormat format) {
    return format == SettingsFormat::kXml ? "XML" : "legacy text";
}

bool IsUsableResolution(const Lkp::ScreenResolution& resolution) {
    // Both sides must lie in 1 to 100000, so the 0 x 0 of a file that records no resolution is
    // refused.
    return resolution.m_lX > 0 && resolution.m_lY > 0 && resolution.m_lX <= 100000 &&
           resolution.m_lY <= 100000;
}

SettingsProbe ProbeSettingsFile(const std::filesystem::path& path) {
    SettingsProbe probe;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        // The status can say that the file does not exist without an error in ec; ENOENT then
        // supplies the reason.
        probe.error = "cannot open: " + (ec ? ec.message() : ErrnoText(ENOENT));
        return probe;
    }
    if (std::filesystem::is_directory(status)) {
        probe.error = "is a folder, not a settings file";
        return probe;
    }
    if (!std::filesystem::is_regular_file(status)) {
        // A FIFO or a device: opening it could block, and it holds no settings.
        probe.error = "is not a regular file, not a settings file";
        return probe;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        probe.error = "cannot open: " + ErrnoText(errno);
        return probe;
    }
    try {
        // The manager gets a pointer to probe.resolution, so the XML branch assigns nothing
        // itself, unlike the legacy branch below.
        KCLkpDiManager manager(nullptr, &probe.resolution);
        if (manager.ImportComponent(path, 1)) {
            probe.format = SettingsFormat::kXml;
            return probe;
        }
        // The import was given the path and not this stream, so the stream is still at the start
        // of the file.
        if (FirstWord(in) == Lkp::kLegacyHeader) {
            probe.format = SettingsFormat::kLegacy;
            probe.resolution = KCLkpFilePersistenceStrategy(path).ReadResolution();
            return probe;
        }
    } catch (const std::exception& e) {
        probe.error = std::string("cannot read: ") + e.what();
        return probe;
    }
    probe.error = "not a settings file (neither Layoutkeep XML nor the legacy \"" +
                  std::string(Lkp::kLegacyHeader) + "\" text)";
    return probe;
}

std::optional<Lkp::LegacyReadResult> CheckLegacy(const std::filesystem::path& path,
                                                 SettingsFormat format) {
    // The legacy check has no meaning for XML, so the caller can pass the probe's format without
    // testing it first.
    if (format != SettingsFormat::kLegacy) return std::nullopt;
    return Lkp::CheckLegacySettingsFile(path);
}

std::string LegacyDamageText(const Lkp::LegacyReadResult& check) {
    return std::string("damaged legacy file: ") + Lkp::LegacyStopText(check.stop) + " at byte " +
           std::to_string(check.stopOffset) + " (" + std::to_string(check.records) + " of the " +
           std::to_string(check.announced) + " windows it announces read)";
}

std::optional<std::string> ReadSettingsInto(const std::filesystem::path& path,
                                            KCLkpSettingMap* map) {
    try {
        map->ReadSettingsFile(path);
    } catch (const std::exception& e) {
        // The map is not cleared after an exception, so its content should not be relied on when a
        // message is returned.
        return std::string("cannot read: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace lkptool
