// `show` lists every field of the record lists (model/record_fields.h): a
// record with one field changed lists otherwise than the record without the
// change, in the text and in the JSON, so a field added to a list and left
// out of the listing fails here.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "model/setting_map.h"
#include "tests/support/record_field_lists.h"
#include "tools/settings_listing.h"

namespace lkptool {
namespace {

constexpr LONG kId = 5;

struct Listed {
    std::string text;
    std::string json;
};

Listed Listing(const KCLkpBaseSavedSettings& record) {
    KCLkpSettingMap map;
    map.AddWndSettings(kId, &record);
    SettingsListing listing;
    listing.file = "settings.xml";
    listing.resolution = {1920, 1080};
    listing.map = &map;
    listing.withLayouts = true;
    std::ostringstream text, json;
    PrintListingText(listing, text);
    PrintListingJson(listing, json);
    return {text.str(), json.str()};
}

TEST(ListingFields, EveryFieldShowsInTheTextAndTheJson) {
    lkptest::ForEachFieldList([](const auto& list, const auto& fields) {
        for (const auto& field : fields) {
            SCOPED_TRACE(std::string(list.name) + ": " + field.key);
            const std::unique_ptr<KCLkpBaseSavedSettings> pPlain = list.make();
            std::unique_ptr<KCLkpBaseSavedSettings> pChanged = list.make();
            auto* pHeld = list.find(*pChanged);
            ASSERT_NE(pHeld, nullptr);
            field.set(*pHeld, lkptest::OtherValue(field.get(*pHeld)));
            const Listed plain = Listing(*pPlain);
            const Listed changed = Listing(*pChanged);
            EXPECT_NE(plain.text, changed.text) << "the text does not show it:\n" << plain.text;
            EXPECT_NE(plain.json, changed.json) << "the JSON does not show it:\n" << plain.json;
        }
    });
}

}  // namespace
}  // namespace lkptool
