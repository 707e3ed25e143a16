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
    const SettingsListing listing{options.file, probe.format, probe.resolution, &map,
                                  options.tables};
    if (options.json) {
        PrintListingJson(listing, console.out);
    } else {
        PrintListingText(listing, console.out);
    }
    return kExitOk;
}

}  // namespace lkptool
