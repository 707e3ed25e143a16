// Reads arbitrary bytes as a settings file, in memory: the XML document first,
// then the legacy text fallback, as the file strategy reads a file. Whatever
// was read must write out and read back field for field, with only the
// changes the reading rules make (settings_check.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/settings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    KCLkpSettingMap map;
    fuzzcheck::ReadSettingsBytes(bytes, &map);
    const Lkp::ScreenResolution resolution = fuzzcheck::ReadResolutionBytes(bytes);
    if (map.Size() != 0) {
        // The last input byte picks the encoding, so both are written.
        const auto eEncoding =
            (data[size - 1] & 1) != 0 ? DI::eTransformEncodingUTF16 : DI::eTransformEncodingUTF8;
        fuzzcheck::CheckRoundTrip(map, resolution, eEncoding);
    }
    return 0;
}
