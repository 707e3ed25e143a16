// The optional placement elements of a monitor-aware window record
// (KCLkpMonitorPlacedSettings) in the settings file: LKP_PLACEMENTS inside an
// LKP_SETTING, after its tables. The plain window record ignores them; the
// layout is in docs/settings-xml.md.
//
//   WritePlacements(pSetting, rec);                     // writing one setting
//   if (ReadPlacements(pSetting, &places)) { ... }      // reading it back
//
// Both work on the setting's element while the settings document walks it,
// after its LKP_RECT and LKP_TABLE children.
#pragma once

#include <vector>

#include "model/monitor_placement.h"

class KCDiElement;

namespace Lkp {

// Adds LKP_PLACEMENTS with one LKP_PLACE per entry; nothing for no entries.
void WritePlacements(KCDiElement* pSetting, const std::vector<ArrangementPlace>& places);
// The entries of the setting's LKP_PLACEMENTS, most recent first, at most
// kMaxArrangements. A place that lacks a value or holds one that is not a
// number is left out (the window then opens from the places that are sound,
// or as a plain window record). False when the setting has no LKP_PLACEMENTS.
bool ReadPlacements(KCDiElement* pSetting, std::vector<ArrangementPlace>* pPlaces);

}  // namespace Lkp
