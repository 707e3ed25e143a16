// Reads arbitrary bytes as a legacy text settings file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "file/legacy_reader.h"
#include "model/setting_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    KCLkpSettingMap map;
    const Lkp::LegacyReadResult result = Lkp::ReadLegacySettings(bytes, &map);
    Lkp::ReadLegacyResolution(bytes);
    // Every record read is in the map (repeated ids replace each other), the
    // reading never ends beyond the input, and a complete reading read every
    // announced record.
    if (map.Size() > result.records || result.stopOffset > size ||
        (result.records > 0 && !result.header) ||
        result.complete != (result.stop == Lkp::ELegacyStop::eNone) ||
        (result.complete &&
         result.records != static_cast<std::size_t>(result.announced > 0 ? result.announced : 0))) {
        std::abort();
    }
    return 0;
}
