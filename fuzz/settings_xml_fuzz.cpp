// Reads arbitrary bytes as a settings file, in memory: the XML document first,
// then the legacy text fallback, as the file strategy reads a file (the
// strategy's own path, through a real file, is settings_file's). Whatever
// was read must write out and read back field for field, with only the
// changes the reading rules make (settings_check.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file/legacy_reader.h"
#include "fuzz/settings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // One reading for both the map and the resolution; legacy text else.
    KCLkpSettingMap map;
    Lkp::ScreenResolution resolution;
    bool bXml = false;
    {
        KCLkpDiManager manager(&map, &resolution);
        bXml = manager.ImportComponentFromBuffer(bytes, fuzzcheck::kSettingsComponent);
    }
    if (!bXml) {
        map.Clear();
        Lkp::ReadLegacySettings(bytes, &map);
        resolution = Lkp::ReadLegacyResolution(bytes).value_or(Lkp::ScreenResolution{});
    }
    if (map.Size() != 0) {
        // The last input byte picks the encoding, so both are written.
        const auto eEncoding =
            (data[size - 1] & 1) != 0 ? DI::eTransformEncodingUTF16 : DI::eTransformEncodingUTF8;
        fuzzcheck::CheckRoundTrip(map, resolution, eEncoding);
    }
    return 0;
}
