// The settings document: component 1 of a settings file. It exchanges a
// setting map and a screen resolution with the "LKP" element tree. Serialize
// is the one entry point for both directions; it runs the read walk or the
// write walk, which follow the same tree in the same order. The tree is
// described in docs/settings-xml.md.
//
//   KCLkpDiDoc* pDoc = new KCLkpDiDoc;          // made by KCLkpDiManager
//   pDoc->Attach(&map, &resolution);            // either may be null
//
// Attach a map and no resolution to read settings, no map and a resolution to
// read only the resolution, both to write. The document owns neither. A read
// changes them when it has finished (FinishedParsing): the settings records
// are read in pieces (KCDiDoc::SetRecords), and a read the library gives up
// partway leaves them as they were.
#pragma once

#include <string>
#include <string_view>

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
    // For writing only: the map is written from and never changed. Reading
    // with only such a map reads no settings.
    bool AttachSource(const KCLkpSettingMap* pSourceMap, Lkp::ScreenResolution* pResolution);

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
    // Reading: hands what was read to the attached map and resolution.
    void FinishedParsing(KCDiElement* pElement) override;

  private:
    struct Names;
    // Serialize dispatches to one walk per direction.
    void ReadTree(KCDiElement* pRoot);
    // False when the setting's window type ends the list. Every departure
    // from the format is reported through the element (KCDiElement::Report).
    bool ReadSetting(KCDiElement* pSetting, Names& names);
    static void ReadRect(KCDiElement* pRect, const std::string_view* texts,
                         KCLkpBaseSavedSettings* pRecord, const Names& names);
    static void ReadWindow(KCDiElement* pRect, PersWndSetting* pWnd, const Names& names);
    void ReadDocked(KCDiElement* pRect, KCLkpDockedSavedSettings* pDock, const Names& names);
    void ReadTables(KCDiElement* pSetting, Names& names, KCLkpBaseSavedSettings* pRecord);

    void WriteTree(KCDiElement* pRoot);
    void WriteSetting(KCDiElement* pSetting, Names& names, LONG lId,
                      const KCLkpBaseSavedSettings& record);
    void WriteDocked(KCDiElement* pRect, const KCLkpDockedSavedSettings& dock);
    void WriteTables(KCDiElement* pSetting, Names& names, const KCLkpBaseSavedSettings& record);

    const KCLkpSettingMap* m_pSourceMap = nullptr;  // AttachSource's; not owned
    // Reading: what was read, until FinishedParsing.
    KCLkpSettingMap m_mapRead;
    Lkp::ScreenResolution m_resolutionRead;
};
