#include "tools/id_commands.h"

#include <ostream>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "platform/gen/utf.h"
#include "tools/number_text.h"

namespace lkptool {

namespace {

constexpr const char* kNumberRange = "a number from 0 to 4294967295 (decimal or 0x hex)";

// The name as UTF-16. Text that does not survive the round trip is not
// UTF-8 (or its surrogate-preserving form), and its id would silently be the
// id of a different text with U+FFFD in it.
std::optional<std::u16string> NameUnits(const std::string& utf8) {
    std::u16string units = Gen::Utf8ToUtf16(utf8);
    if (Gen::Utf16ToUtf8(units) != utf8) return std::nullopt;
    return units;
}

std::string Quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

}  // namespace

int RunId(const IdOptions& options, Console& console) {
    const std::optional<std::u16string> name = NameUnits(options.name);
    if (!name) return ReportUsageError(console.err, "NAME: not valid UTF-8 text", "id");
    ULONG id = 0;
    std::string label = "id of " + Quoted(options.name);
    if (options.number) {
        const std::optional<ULONG> n = ParseUlong(*options.number);
        if (!n) {
            return ReportUsageError(
                console.err,
                "N: expected " + std::string(kNumberRange) + ", got '" + *options.number + "'",
                "id");
        }
        id = KCLkpBaseWndSettings::HashID(*name, *n);
        label += " with number " + std::to_string(*n);
    } else {
        id = KCLkpBaseWndSettings::HashID(*name);
    }
    console.out << label << ": " << IdText(static_cast<LONG>(id)) << '\n';
    return kExitOk;
}

int RunDefaultId(const DefaultIdOptions& options, Console& console) {
    const std::optional<ULONG> group = ParseUlong(options.group);
    if (!group) {
        return ReportUsageError(
            console.err,
            "GROUP: expected " + std::string(kNumberRange) + ", got '" + options.group + "'",
            "default-id");
    }
    const std::optional<ULONG> index = ParseUlong(options.index);
    if (!index) {
        return ReportUsageError(
            console.err,
            "INDEX: expected " + std::string(kNumberRange) + ", got '" + options.index + "'",
            "default-id");
    }
    // SetDefault is the library's own arithmetic; a private handler keeps the
    // process-wide manager out of a one-shot computation.
    KCLkpLayoutkeepHandler handler;
    KCLkpWndSettings settings(&handler);
    settings.SetDefault(*group, *index, false);
    console.out << "default id of group " << *group << ", index " << *index << ": "
                << IdText(settings.GetDefaultId()) << '\n';
    if (*index > 99) {
        console.out << "note: indexes above 99 run into the ids of the next group\n";
    }
    return kExitOk;
}

}  // namespace lkptool
