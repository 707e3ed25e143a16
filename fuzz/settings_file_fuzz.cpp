// Reads arbitrary bytes as a settings file through a real file, as an
// application does (ReadSettingsFile), writes what was read through the
// safe-replace path (WriteSettingsFile) over it and reads it back: the map
// must come back field for field, with only the changes the reading rules
// make (settings_check.h). The write must leave no temporary file, and a
// damaged file it replaced must have been kept beside it byte for byte (the
// lock file the keeping takes stays).
//
// The file lives in a folder of this process's own, made for each input and
// removed with everything in it when the input is done (and before a failed
// check aborts), so no stop of the fuzzer leaves files behind. The path is the
// same for every input: the strategy remembers damaged paths for the process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "file/persistence_strategy.h"
#include "fuzz/settings_check.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path s_folder = [] {
        const char* root = std::getenv("LKP_TEST_TMP");
        const std::filesystem::path base =
            root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
        return base / ("lkp-settings-file-fuzz-" + std::to_string(::getpid()));
    }();
    return s_folder;
}

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::g_pfnBeforeAbort = RemoveFolder;
    RemoveFolder();  // whatever a killed run of this process id left
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / "Positions.xml";
    lkptest::WriteAll(file, bytes);

    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    KCLkpFilePersistenceStrategy(file).ReadResolution();
    if (map.Size() != 0) {
        map.WriteSettingsFile(file, {});
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            // The lock that a write over a damaged file takes stays beside it.
            if (name == "Positions.xml" || name == "Positions.xml.lock") {
                continue;
            }
            fuzzcheck::Check(name == "Positions.xml.damaged", "the write left a temporary file");
            fuzzcheck::Check(lkptest::ReadAll(entry.path()) == bytes,
                             "the damaged file was not kept as it was");
        }
        KCLkpSettingMap back;
        back.ReadSettingsFile(file);
        KCLkpSettingMap want;
        fuzzcheck::AfterRoundTrip(map, &want);
        fuzzcheck::CheckSameMaps(want, back);
    }
    RemoveFolder();
    return 0;
}
