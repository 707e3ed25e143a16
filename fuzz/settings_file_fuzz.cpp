// Reads arbitrary bytes as a settings file through a real file, as an
// application does (ReadSettingsFile), writes what was read through the
// safe-replace path (WriteSettingsFile) over it and reads it back: the map
// must come back field for field, with only the changes the reading rules
// make (settings_check.h), and the write must leave no temporary file.
//
// Each input gets its own scratch folder, removed when the input is done (and
// before a failed check aborts), so no stop of the fuzzer leaves files behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "file/persistence_strategy.h"
#include "fuzz/settings_check.h"
#include "tests/support/scratch_dir.h"

namespace {
lkptest::ScratchDir* g_pDir = nullptr;

void RemoveScratch() {
    delete g_pDir;
    g_pDir = nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::g_pfnBeforeAbort = RemoveScratch;
    g_pDir = new lkptest::ScratchDir;
    const std::filesystem::path file = g_pDir->Write("Positions.xml", bytes);

    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    KCLkpFilePersistenceStrategy(file).ReadResolution();
    if (map.Size() != 0) {
        map.WriteSettingsFile(file, {});
        fuzzcheck::Check(g_pDir->EntryCount() == 1, "the write left a temporary file");
        KCLkpSettingMap back;
        back.ReadSettingsFile(file);
        KCLkpSettingMap want;
        fuzzcheck::AfterRoundTrip(map, &want);
        fuzzcheck::CheckSameMaps(want, back);
    }
    RemoveScratch();
    return 0;
}
