// The metadata document of a settings file (component 0): it stamps every
// written file with the application name "Layoutkeep" and format "1".
//
//   KCLkpDiManager manager(&map, &resolution);
//   KCDiDoc* pMeta = manager.CreateComponent(KCLkpDiManager::ms_nMetadataComponent);
#pragma once

#include "../platform/di/di_doc.h"
#include "../platform/di/di_doc_metadata.h"
#include "../platform/export.h"

class LKP_API KCLkpDiDocMetadata : public KCDiDocMetadata, public KCDiData {
  public:
    KCLkpDiDocMetadata();
    ~KCLkpDiDocMetadata() override;

    // The object as its data part.
    KCDiData* GetDiData() override;
    // Writing: sets the element's namespace, the application name, the format
    // text "1" and empties the other twelve fields. Reading: changes nothing.
    void PrepareElement(KCDiElement* pElement) override;
};
