#include "tools/show_command.h"

#include "tools/screen_setup.h"
#include "tools/settings_file_probe.h"
#include "tools/settings_listing.h"

namespace lkptool {

int RunShow(const ShowOptions& options, Console& console) {
    const SettingsProbe probe = ProbeSettingsFile(options.file);
    if (probe.error) return ReportFileError(console.err, options.file, *probe.error);

    UseScreenOf(probe.resolution);
    KCLkpSettingMap map;
    if (auto error = ReadSettingsInto(options.file, &map)) {
        return ReportFileError(console.err, options.file, *error);
    }
    const SettingsListing listing{options.file,     probe.format,
                                  probe.resolution, &map,
                                  options.tables,   CheckLegacy(options.file, probe.format)};
    if (options.json) {
        PrintListingJson(listing, console.out);
    } else {
        PrintListingText(listing, console.out);
    }
    // The windows before the damage are what an application gets, so they
    // are listed; the status still says that the file is damaged.
    if (listing.legacy && !listing.legacy->complete) {
        return ReportFileError(
            console.err, options.file,
            LegacyDamageText(*listing.legacy) + "; the windows read before it are listed");
    }
    return kExitOk;
}

}  // namespace lkptool
