// Reader of the legacy text settings file ("Karvex_WndPos_1.0"), which the
// library reads but never writes. The format is a sequence of items separated
// by ASCII whitespace; it is described in docs/legacy-format.md.
//
//   std::optional<std::string> bytes = Lkp::LoadLegacyFile(path);
//   if (bytes) Lkp::ReadLegacySettings(*bytes, &map);
//
// Reading ends at the first item that fails (a malformed number, the end of
// the input, a limit passed, a rectangle the off-screen correction rejects):
// the record being read is dropped and the records before it stay in the map.
// Words are widened through the global locale's codecvt, as a wide-character
// stream with the global locale would.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file/legacy_check.h"
#include "file/screen_resolution.h"
#include "model/setting_map.h"

namespace Lkp {

// The first item of a legacy file, compared exactly (case counts).
inline constexpr std::string_view kLegacyHeader = "Karvex_WndPos_1.0";

// Limits of the format; a count above one of them ends the reading.
inline constexpr LONG kLegacyMaxTables = 10;
inline constexpr ULONG kLegacyMaxColumns = 100;
inline constexpr ULONG kLegacyMaxRows = 100;

// The whole content of the file, or nothing when it cannot be opened or read.
std::optional<std::string> LoadLegacyFile(const std::filesystem::path& pthFile);

// Adds every record of a legacy file to pMap (AddWndSettings: the last record
// of an id wins). Not-maximised rectangles that lie on no monitor are moved to
// (100, 100). Never throws: any exception ends the reading like a bad item.
// The result (file/legacy_check.h) says how far the reading went and why it
// ended.
LegacyReadResult ReadLegacySettings(std::string_view bytes, KCLkpSettingMap* pMap) noexcept;

// Whether the input's first item is the header word.
bool HasLegacyHeader(std::string_view bytes) noexcept;

// The screen resolution after the header, or nothing when the header does not
// match or the two numbers cannot be read.
std::optional<ScreenResolution> ReadLegacyResolution(std::string_view bytes) noexcept;

}  // namespace Lkp
