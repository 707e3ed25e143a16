// The interchange manager of the settings file: it knows the file's two
// components (metadata and settings, ids below), creates their documents when the
// document interchange library asks, and attaches the map and resolution to
// the settings document.
//
//   KCLkpDiManager manager(&map, nullptr);
//   bool bXml = manager.ImportComponent(path, KCLkpDiManager::ms_nSettingsComponent);  // fills map
#pragma once

#include "../model/setting_map.h"
#include "../platform/di/di_manager.h"
#include "../platform/export.h"
#include "factory.h"
#include "screen_resolution.h"

class LKP_API KCLkpDiManager : public KCDiManager {
  public:
    // The component ids of the settings file, here and nowhere else.
    static constexpr int ms_nMetadataComponent = 0;  // KCLkpDiDocMetadata
    static constexpr int ms_nSettingsComponent = 1;  // KCLkpDiDoc

    // Neither pointer is owned; both may be null and must outlive the manager.
    KCLkpDiManager(KCLkpSettingMap* pSettingMap, Lkp::ScreenResolution* pResolution);
    // For writing only: the settings document writes from `source` and never
    // changes it (KCLkpDiDoc::AttachSource).
    KCLkpDiManager(const KCLkpSettingMap& source, Lkp::ScreenResolution* pResolution);
    ~KCLkpDiManager() override;

    // A new document for either component id (the settings document attached
    // to the manager's map and resolution), null for any other id. The library owns
    // the document.
    KCDiDoc* CreateComponent(int id) override;

  private:
    KCGenFactory<KCDiDoc*, int> m_factory;
    KCLkpSettingMap* m_pSettingMap;
    Lkp::ScreenResolution* m_pResolution;
    const KCLkpSettingMap* m_pSourceMap = nullptr;
};
