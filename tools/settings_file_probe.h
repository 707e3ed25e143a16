// Tells whether a file is a settings file the library can read, and in which
// format, before the tool reads it. The library's readers report nothing (a
// missing or foreign file simply reads as no windows), but the tool must not
// show an empty listing for a file that is not settings at all. The probe uses
// the library's own parts: the settings file's interchange manager imports
// the settings component (true only for an XML settings file), and otherwise
// the file's first word must be the legacy header.
//
//   SettingsProbe probe = ProbeSettingsFile(path);
//   if (probe.error) return ReportFileError(err, path, *probe.error);
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "file/legacy_check.h"
#include "file/screen_resolution.h"
#include "model/setting_map.h"

namespace lkptool {

enum class SettingsFormat { kXml, kLegacy };

struct SettingsProbe {
    // Set when the file cannot be read or is neither format; says why.
    std::optional<std::string> error;
    SettingsFormat format = SettingsFormat::kXml;
    // As the file records it; 0, 0 when it records none.
    Lkp::ScreenResolution resolution;
};

SettingsProbe ProbeSettingsFile(const std::filesystem::path& path);

// "XML" or "legacy text".
const char* FormatName(SettingsFormat format);

// Whether a resolution is one a monitor can have (the tool then lays out the
// simulated primary monitor with it).
bool IsUsableResolution(const Lkp::ScreenResolution& resolution);

// A legacy file that is cut off or damaged partway reads as the windows before
// the damage, like a sound shorter file; the library's check tells them apart.
// For a legacy file: how its reading went (run it on the screen the file is
// read on, as the off-screen correction can end the reading); nothing for XML.
std::optional<Lkp::LegacyReadResult> CheckLegacy(const std::filesystem::path& path,
                                                 SettingsFormat format);

// The problem of an incomplete reading, as "damaged legacy file: the file ends
// early at byte 412 (2 of the 5 windows it announces read)".
std::string LegacyDamageText(const Lkp::LegacyReadResult& check);

// Reads the file into `map` through the library's entry point; the message of
// anything the library throws, else nothing.
std::optional<std::string> ReadSettingsInto(const std::filesystem::path& path,
                                            KCLkpSettingMap* map);

}  // namespace lkptool
