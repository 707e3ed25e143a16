#include "file/settings_check.h"

#include <cstdint>
#include <optional>
#include <string>

#include "file/legacy_reader.h"
#include "file/settings_file_manager.h"
#include "platform/gen/file_utils.h"

namespace Lkp {
SettingsFileCheck CheckSettingsFile(const std::filesystem::path& file, KCLkpSettingMap* pInto) {
    SettingsFileCheck check;
    KCLkpSettingMap scratch;
    KCLkpSettingMap* pMap = pInto != nullptr ? pInto : &scratch;
    const std::uint64_t nBefore = pMap->Size();

    std::string bytes;
    int error = 0;
    if (!Gen::ReadRegularFile(file, &bytes, &error)) {
        Gen::AddReadFailure(&check.result, error);
        return check;
    }
    // A file that begins with the legacy header is never XML, and XML never
    // begins with it: one look decides which reader takes the file.
    if (HasLegacyHeader(bytes)) {
        const LegacyReadResult legacy = ReadLegacySettings(bytes, pMap);
        check.result = LegacyFileResult(legacy, bytes);
        check.format = ESettingsFormat::eLegacy;
        check.records = legacy.records;
        check.announced = legacy.announced;
        if (std::optional<ScreenResolution> res = ReadLegacyResolution(bytes)) {
            check.resolution = *res;
        }
        return check;
    }
    KCLkpDiManager manager(pMap, &check.resolution);
    if (manager.ImportComponentInPlace(&bytes, KCLkpDiManager::ms_nSettingsComponent,
                                       &check.result)) {
        check.format = ESettingsFormat::eXml;
        check.records = static_cast<std::size_t>(pMap->Size() - nBefore);
    }
    return check;
}

}  // namespace Lkp
