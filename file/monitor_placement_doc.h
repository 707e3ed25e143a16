// The optional placement elements of a monitor-aware window record
// (KCLkpMonitorPlacedSettings) in the settings file: LKP_PLACEMENTS inside an
// LKP_SETTING, after its tables, and the attributes that say in which space
// its LKP_RECT is and how far the visible frame lies inside it. The plain
// window record ignores them; the layout is in docs/settings-xml.md.
//
//   WritePlacements(pSetting, rec);                     // writing one setting
//   if (ReadPlacements(pSetting, &rec)) { ... }         // reading it back
//
// Both work on the setting's element while the settings document walks it,
// after its LKP_RECT and LKP_TABLE children.
#pragma once

#include "model/monitor_placement.h"

class KCDiElement;

namespace Lkp {

// The setting's element that holds the places.
inline constexpr char16_t kPlacementsElement[] = u"LKP_PLACEMENTS";
// The attributes of the setting's LKP_RECT that the placements add.
inline constexpr char16_t kRectSpace[] = u"space";
inline constexpr char16_t kRectInset[] = u"inset";

// Adds LKP_PLACEMENTS with one LKP_PLACE per place, and the space and inset
// of the setting's LKP_RECT; nothing for a record without places.
void WritePlacements(KCDiElement* pSetting, const KCLkpMonitorPlacedSettings& record);
// Reads the setting's LKP_PLACEMENTS into pRecord: its places (most recent
// first, at most kMaxArrangements), its desktop id and the inset of its
// LKP_RECT. A place that lacks a value, holds one that is not a number, says
// it is in a space other than the screen, or has an inset or an arranged
// rectangle that is not four numbers is left out (the window then opens
// from the places that are sound, or as a plain window record); a desktop id
// that is not a GUID is left out. False when the setting has no
// LKP_PLACEMENTS.
bool ReadPlacements(KCDiElement* pSetting, KCLkpMonitorPlacedSettings* pRecord);

}  // namespace Lkp
