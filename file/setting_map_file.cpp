// The setting map's file operations. They are members of the model's class but
// live here, in the file layer, which builds on the model.
#include "file/persistence_strategy.h"
#include "model/setting_map.h"

void KCLkpSettingMap::ReadSettingsFile(const std::filesystem::path& pthFile) {
    ReadSettingsFileResult(pthFile);
}

void KCLkpSettingMap::WriteSettingsFile(const std::filesystem::path& pthFile,
                                        const std::vector<LONG>& vecIds) {
    WriteSettingsFileResult(pthFile, vecIds);
}

Gen::FileResult KCLkpSettingMap::ReadSettingsFileResult(const std::filesystem::path& pthFile) {
    KCLkpFilePersistenceStrategy strategy(pthFile);
    // Emptied first, so a missing file leaves an empty map.
    Clear();
    return strategy.ReadResult(this);
}

Gen::FileResult KCLkpSettingMap::WriteSettingsFileResult(const std::filesystem::path& pthFile,
                                                         const std::vector<LONG>& vecIds) const {
    KCLkpFilePersistenceStrategy strategy(pthFile);
    return strategy.WriteResult(this, vecIds);
}
