#include "file/persistence_strategy.h"

#include <optional>
#include <string>

#include "file/legacy_reader.h"
#include "file/settings_file_manager.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/string_defines.h"
#include "platform/win32/winuser.h"

KCLkpPersistenceStrategy::~KCLkpPersistenceStrategy() = default;

KCLkpFilePersistenceStrategy::KCLkpFilePersistenceStrategy(std::filesystem::path const& pthFile)
    : m_pthFile(pthFile) {}

KCLkpFilePersistenceStrategy::~KCLkpFilePersistenceStrategy() = default;

void KCLkpFilePersistenceStrategy::Read(KCLkpSettingMap* pMap) {
    if (pMap == nullptr) {
        return;
    }
    if (KCGenFileUtils::FileExists(m_pthFile, true)) {
        KCLkpDiManager manager(pMap, nullptr);
        if (manager.ImportComponent(m_pthFile, KCLkpDiManager::ms_nSettingsComponent)) {
            return;
        }
    }
    if (std::optional<std::string> bytes = Lkp::LoadLegacyFile(m_pthFile)) {
        Lkp::ReadLegacySettings(*bytes, pMap);
    }
}

void KCLkpFilePersistenceStrategy::Write(KCLkpSettingMap const* pMap,
                                         std::vector<LONG> const& vecIds) {
    if (pMap == nullptr) {
        return;
    }
    Lkp::ScreenResolution resolution;
    resolution.m_lX = GetSystemMetrics(SM_CXSCREEN);
    resolution.m_lY = GetSystemMetrics(SM_CYSCREEN);

    // Writing only reads the map it is given, so every entry is written from
    // the caller's map itself; a subset is gathered into a temporary map.
    KCLkpSettingMap temporary;
    const KCLkpSettingMap* pSource = pMap;
    if (!vecIds.empty()) {
        pMap->GetSubset(&temporary, vecIds);
        pSource = &temporary;
    }
    KCLkpDiManager manager(*pSource, &resolution);
    // A failed export leaves the old file as it was; the map's API reports
    // nothing, so the result is not looked at.
    manager.ExportComponents(
        m_pthFile, {KCLkpDiManager::ms_nMetadataComponent, KCLkpDiManager::ms_nSettingsComponent},
        false, DI::eTransformEncodingUTF8, KCGenStringDefinesTraits<WCHAR>::ms_strEmpty,
        KCGenStringDefinesTraits<WCHAR>::ms_strEmpty);
}

Lkp::ScreenResolution KCLkpFilePersistenceStrategy::ReadResolution() {
    Lkp::ScreenResolution resolution;
    if (KCGenFileUtils::FileExists(m_pthFile, true)) {
        KCLkpDiManager manager(nullptr, &resolution);
        if (manager.ImportComponent(m_pthFile, KCLkpDiManager::ms_nSettingsComponent)) {
            return resolution;
        }
    }
    if (std::optional<std::string> bytes = Lkp::LoadLegacyFile(m_pthFile)) {
        if (std::optional<Lkp::ScreenResolution> legacy = Lkp::ReadLegacyResolution(*bytes)) {
            return *legacy;
        }
    }
    return Lkp::ScreenResolution{};
}
