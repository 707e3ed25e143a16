/*
 * Registers a creator for each component id at construction, then builds documents on request,
 * handing the settings document its map and resolution before returning it.
 */
#include "file/settings_file_manager.h"

#include "file/metadata_doc.h"
#include "file/settings_doc.h"

KCLkpDiManager::KCLkpDiManager(KCLkpSettingMap* pSettingMap, Lkp::ScreenResolution* pResolution)
    : m_pSettingMap(pSettingMap), m_pResolution(pResolution) {
    m_factory.Register(ms_nSettingsComponent, KCGenFactoryProductCreatorNew<KCLkpDiDoc>());
    m_factory.Register(ms_nMetadataComponent, KCGenFactoryProductCreatorNew<KCLkpDiDocMetadata>());
}

KCLkpDiManager::KCLkpDiManager(const KCLkpSettingMap& source, Lkp::ScreenResolution* pResolution)
    : KCLkpDiManager(static_cast<KCLkpSettingMap*>(nullptr), pResolution) {
    // Assigned in the body because a delegating constructor cannot initialise members itself; only
    // the address is kept, so the source must outlive the manager.
    m_pSourceMap = &source;
}

KCLkpDiManager::~KCLkpDiManager() = default;

KCDiDoc* KCLkpDiManager::CreateComponent(int id) {
    KCDiDoc* pDoc = m_factory.Create(id);
    if (pDoc != nullptr && id == ms_nSettingsComponent) {
        if (auto* pSettings = dynamic_cast<KCLkpDiDoc*>(pDoc)) {
            // A non-null source map selects the write-only attachment; m_pSettingMap is null in
            // that case.
            if (m_pSourceMap != nullptr) {
                pSettings->AttachSource(m_pSourceMap, m_pResolution);
            } else {
                pSettings->Attach(m_pSettingMap, m_pResolution);
            }
        }
    }
    return pDoc;
}
