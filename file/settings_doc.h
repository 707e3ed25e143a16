// The settings document: component 1 of a settings file. It exchanges a
// setting map and a screen resolution with the "LKP" element tree, in both
// directions through one Serialize. The tree is described in
// docs/settings-xml.md.
//
//   KCLkpDiDoc* pDoc = new KCLkpDiDoc;          // made by KCLkpDiManager
//   pDoc->Attach(&map, &resolution);            // either may be null
//
// Attach a map and no resolution to read settings, no map and a resolution to
// read only the resolution, both to write. The document owns neither.
#pragma once

#include <string>

#include "../model/setting_map.h"
#include "../platform/di/di_doc.h"
#include "../platform/export.h"
#include "../platform/wintypes.h"
#include "screen_resolution.h"

class LKP_API KCLkpDiDoc : public KCDiDoc {
  public:
    KCLkpDiDoc();
    ~KCLkpDiDoc() override;

    // Stores both pointers (null allowed); always true.
    bool Attach(KCLkpSettingMap* pSettingMap, Lkp::ScreenResolution* pResolution);

    // Null: the document has no data part.
    KCDiData* GetDiData() override;
    // Writing: the element carries the document's namespace.
    void PrepareElement(KCDiElement* pElement) override;

    // Not owned; may be null.
    Lkp::ScreenResolution* m_pResolution = nullptr;
    KCLkpSettingMap* m_pSettingMap = nullptr;
    // The staging fields of the exchange; after Serialize they keep the values
    // of the last setting exchanged.
    LONG m_lWindowId = 0;
    LONG m_lValue = 0;
    double m_dValue = 0.0;
    LONG m_lWindowType = 0;
    std::u16string m_strTableId;
    LONG m_lRowId = 0;
    LONG m_lColumnId = 0;

  protected:
    // Reads or writes the whole tree below the element holding the document.
    void Serialize(KCDiElement* pElement) override;

  private:
    struct Names;
    // False when reading meets a window type that ends the list.
    bool ExchangeSetting(KCDiElement* pSetting, Names& names, LONG lWriteId);
    void ExchangeWindowKind(KCDiElement* pSetting, KCLkpBaseSavedSettings* pRecord);
    void ExchangeTables(KCDiElement* pSetting, Names& names, KCLkpBaseSavedSettings* pRecord);
};
