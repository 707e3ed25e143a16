// The setting map's reader and writer of settings files. The map knows no
// file format: the file layer, which builds on the model, hands it these two
// as the program starts (file/setting_map_file.cpp), and the map's
// ReadSettingsFile and WriteSettingsFile call them.
//
//   Lkp::detail::SetSettingMapFiles({&ReadInto, &WriteFrom});   // once, before main
#pragma once

#include <filesystem>
#include <vector>

#include "platform/gen/file_result.h"
#include "platform/wintypes.h"

class KCLkpSettingMap;

namespace Lkp::detail {

struct SettingMapFiles {
    // Replaces the map's content by the settings of the file.
    Gen::FileResult (*pfnRead)(KCLkpSettingMap& map, const std::filesystem::path& file) = nullptr;
    // Writes the listed entries (every entry for an empty list); the map is not changed.
    Gen::FileResult (*pfnWrite)(const KCLkpSettingMap& map, const std::filesystem::path& file,
                                const std::vector<LONG>& ids) = nullptr;
};

// What every map reads and writes through from now on. Not thread-safe: made
// for a static initialiser, before any map reads or writes. Until it is
// called (a program that does not link the file layer) the map's file
// operations throw std::logic_error.
void SetSettingMapFiles(const SettingMapFiles& files);

}  // namespace Lkp::detail
