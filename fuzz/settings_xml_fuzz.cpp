// Reads arbitrary bytes as a settings file: the XML document first, then the
// legacy text fallback, exactly as an application's ReadSettingsFile does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "file/persistence_strategy.h"
#include "model/setting_map.h"

namespace {

// One scratch file per process, removed at exit.
const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path s_path = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("lkp-settings-fuzz-" + std::to_string(::getpid()) + ".xml");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(ScratchFile(), ec);
        });
        return p;
    }();
    return s_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KCLkpSettingMap map;
    map.ReadSettingsFile(ScratchFile());
    // Whatever was read must write out and read back again.
    std::vector<LONG> vecIds;
    map.GetSettingsVec(&vecIds);
    KCLkpFilePersistenceStrategy(ScratchFile()).ReadResolution();
    if (!vecIds.empty()) {
        map.WriteSettingsFile(ScratchFile(), {});
        KCLkpSettingMap back;
        back.ReadSettingsFile(ScratchFile());
        if (back.Size() != map.Size()) {
            std::abort();
        }
    }
    return 0;
}
