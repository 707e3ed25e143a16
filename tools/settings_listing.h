// The listing of a settings map that `show` prints: the screen resolution and
// every saved window with its id (signed decimal and hex), kind, name,
// rectangle with its size, maximised or docked values and tables, and for a
// window of the monitor-aware class every place it keeps (per desk: the
// normal rectangle, maximised or not, the monitor and its scale), as text for
// people or as JSON for scripts (the JSON layout is in docs/tool.md).
//
//   SettingsListing listing{path, source.format, source.resolution, &source.map, true};
//   PrintListingText(listing, std::cout);
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "file/legacy_check.h"
#include "file/screen_resolution.h"
#include "model/setting_map.h"
#include "tools/settings_source.h"

namespace lkptool {

struct SettingsListing {
    std::filesystem::path file;
    SettingsFormat format = SettingsFormat::kXml;
    Lkp::ScreenResolution resolution;
    const KCLkpSettingMap* map = nullptr;
    bool withLayouts = false;  // every saved column and row, not only the counts
    // For a legacy file, how its reading went; an incomplete one is listed
    // with where and why the reading ended.
    std::optional<Lkp::LegacyReadResult> legacy;
    // For an XML file, what its reading met; each problem is listed.
    const Gen::FileResult* xml = nullptr;
    // The terminal columns the text fits (text_table.h); 0 for no limit.
    std::size_t width = 0;
};

void PrintListingText(const SettingsListing& listing, std::ostream& out);
void PrintListingJson(const SettingsListing& listing, std::ostream& out);

// "window", "docked pane" or "bare record", by the record's class.
const char* RecordKindName(const KCLkpBaseSavedSettings& record);

}  // namespace lkptool
