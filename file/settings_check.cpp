#include "file/settings_check.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "file/legacy_reader.h"
#include "file/settings_file_manager.h"
#include "platform/gen/file_utils.h"

namespace Lkp {
SettingsFileCheck CheckSettingsFile(const std::filesystem::path& file, KCLkpSettingMap* pInto) {
    SettingsFileCheck check;
    KCLkpSettingMap scratch;
    KCLkpSettingMap* pMap = pInto != nullptr ? pInto : &scratch;
    const std::uint64_t nBefore = pMap->Size();

    // Read into bytes not zeroed first, and parsed there in place.
    std::unique_ptr<char[]> data;
    std::size_t nSize = 0;
    int error = 0;
    if (!Gen::ReadRegularFile(file, &data, &nSize, &error, &check.file)) {
        Gen::AddReadFailure(&check.result, error);
        return check;
    }
    const std::string_view bytes(data.get(), nSize);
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
    if (manager.ImportComponentInPlace(data.get(), nSize, KCLkpDiManager::ms_nSettingsComponent,
                                       &check.result)) {
        check.format = ESettingsFormat::eXml;
        check.records = static_cast<std::size_t>(pMap->Size() - nBefore);
    }
    return check;
}

}  // namespace Lkp
