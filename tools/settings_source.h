// A settings file as the tool reads it: its bytes read once, its format, and
// its records as the library reads them from those bytes. The library's
// file-level readers report nothing (a missing or foreign file simply reads
// as no windows) and open the file again for every step, so the tool reads the
// bytes itself, tells what kind of file they are, and hands them to the
// library's in-memory readers: the settings file's interchange manager
// (`KCLkpDiManager::ImportComponentFromBuffer`) for XML, `Lkp::ReadLegacySettings`
// for the legacy text.
//
//   SettingsSource source;
//   if (auto problem = OpenSettingsFile(path, &source)) return ReportFileError(err, path,
//   *problem); UseScreenOf(source.resolution);   // the desk a legacy file's records are read on
//   ReadSettingsRecords(&source);      // source.map, source.legacy
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file/legacy_check.h"
#include "file/screen_resolution.h"
#include "model/setting_map.h"
#include "platform/gen/file_result.h"

namespace lkptool {

enum class SettingsFormat { kXml, kLegacy };

struct SettingsSource {
    std::filesystem::path path;
    std::string bytes;  // the whole file, as read once
    SettingsFormat format = SettingsFormat::kXml;
    // As the file records it; 0, 0 when it records none.
    Lkp::ScreenResolution resolution;
    // The records; an XML file's are read by OpenSettingsFile, a legacy file's
    // by ReadSettingsRecords (the off-screen correction depends on the desk).
    KCLkpSettingMap map;
    // For a legacy file, once read: how far the reading went.
    std::optional<Lkp::LegacyReadResult> legacy;
    // For an XML file: what the reading met that departs from the format (a
    // record it stopped at or skipped, a value that did not parse); the map
    // holds what could be read. Empty when the file read whole.
    Gen::FileResult xml;

    // Whether the file did not read whole: the records read are in the map,
    // the rest is lost or read otherwise than written.
    bool Damaged() const;
    // What is damaged and where, as "damaged legacy file: the file ends early
    // at byte 412 (2 of the 5 windows it announces read)" or "damaged settings
    // file: line 30, column 5, record 0, windowtype \"7\": ..."; empty when sound.
    std::string DamageText() const;
    // DamageText() and what the command did with the windows read anyway:
    // "...; the windows read before it are <done>" for a legacy file (read up
    // to the damage), "...; the windows read are <done>" for an XML file.
    std::string DamageText(std::string_view done) const;
};

// Reads the file once and tells whether it is a settings file; for XML, reads
// its records and resolution too. The one-line problem when it cannot be read
// or is not a settings file (a store file names the command that reads it).
std::optional<std::string> OpenSettingsFile(const std::filesystem::path& path,
                                            SettingsSource* source);

// Reads a legacy file's records into source->map on the current desktop (no
// effect for XML, already read). Reading again starts from an empty map.
void ReadSettingsRecords(SettingsSource* source);

// "XML" or "legacy text".
const char* FormatName(SettingsFormat format);

// Whether a resolution is one a monitor can have (the tool then lays out the
// simulated primary monitor with it).
bool IsUsableResolution(const Lkp::ScreenResolution& resolution);

// Whether the bytes are a settings file, and in which format; nothing when not.
std::optional<SettingsFormat> SettingsFormatOf(const std::string& bytes);

}  // namespace lkptool
