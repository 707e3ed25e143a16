#include "tools/show_command.h"

#include "tools/screen_setup.h"
#include "tools/settings_listing.h"
#include "tools/settings_source.h"

namespace lkptool {

int RunShow(const ShowOptions& options, Console& console) {
    SettingsSource source;
    if (auto problem = OpenSettingsFile(options.file, &source)) {
        return ReportFileError(console.err, options.file, *problem);
    }
    UseScreenOf(source.resolution);
    ReadSettingsRecords(&source);
    const SettingsListing listing{options.file,   source.format, source.resolution, &source.map,
                                  options.tables, source.legacy, &source.xml,       console.width};
    if (options.json) {
        PrintListingJson(listing, console.out);
    } else {
        PrintListingText(listing, console.out);
    }
    // The windows before the damage are what an application gets, so they
    // are listed; the status still says that the file is damaged.
    if (source.Damaged()) {
        return ReportFileError(
            console.err, options.file,
            source.DamageText("listed") +
                ", and 'layoutkeep convert --force' writes them as a sound file");
    }
    return kExitOk;
}

}  // namespace lkptool
