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
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "file/persistence_strategy.h"
#include "fuzz/settings_check.h"
#include "tests/support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path& folder = fuzzcheck::FreshFolder("settings-file");
    const std::filesystem::path file = folder / "Positions.xml";
    lkptest::WriteAll(file, bytes);

    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    KCLkpFilePersistenceStrategy(file).ReadResolution();
    if (map.Size() != 0) {
        map.WriteSettingsFile(file, {});
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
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
    fuzzcheck::RemoveFolder();
    return 0;
}
