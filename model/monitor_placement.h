// The record of a window placed by KCLkpMonitorAwareWndSettings: a window
// record (rectangle, name, tables, maximised, exactly as a plain window record
// keeps them) plus where the window was on each arrangement of monitors it has
// been open on: its normal-state rectangle, whether it was maximised, and the
// monitor (rectangle and scale) it was on; how far its visible frame lies
// inside its rectangles; the rectangle it was snapped to, if it was; whether
// it was closed fullscreen; and the virtual desktop it was on.
//
//   KCLkpMonitorPlacedSettings rec;
//   rec.Remember(Lkp::CurrentArrangement(), place);   // most recent first, at most 8
//
// The extra data travels in optional elements of the settings file that the
// plain reading ignores (docs/settings-xml.md), so a file holding such records
// reads through the plain window class exactly as if they were window records.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/export.h"
#include "../platform/wintypes.h"
#include "saved_settings.h"

namespace Lkp {

// A monitor as a placement refers to it: its rectangle and its scale (dots per
// inch, 96 is 100 %).
struct MonitorRef {
    RECT m_rcMonitor = {0, 0, 0, 0};
    UINT m_uDpi = 96;

    bool operator==(const MonitorRef& other) const {
        return Lkp::SameRect(m_rcMonitor, other.m_rcMonitor) && m_uDpi == other.m_uDpi;
    }
};

// A set of monitors, ordered by rectangle (top, left, bottom, right) then
// scale: the key of an arrangement does not depend on the order in which the
// monitors were plugged in.
using Arrangement = std::vector<MonitorRef>;
LKP_API void SortArrangement(Arrangement* pArrangement);

// Where a window was on one arrangement. Every rectangle is a window
// rectangle (GetWindowRect's kind: the invisible resize border that Windows 10
// and 11 draw is inside it) in screen coordinates.
struct Placement {
    RECT m_rcNormal = {0, 0, 0, 0};  // normal-state rectangle; before the snap or fullscreen
    bool m_bMaximized = false;
    MonitorRef m_monitor;  // the monitor the window was on (maximised, snapped, fullscreen on)
    // How far the visible frame lies inside the window's rectangle on each
    // side (left, top, right, bottom) at m_monitor's scale; 0 where the
    // system draws no invisible border or could not say.
    RECT m_rcInset = {0, 0, 0, 0};
    // Snapped to a part of its monitor's work area: where (m_rcNormal is then
    // the rectangle from before the snap).
    std::optional<RECT> m_rcArranged = std::nullopt;
    // Closed fullscreen on m_monitor; m_rcNormal is its place from before.
    bool m_bFullscreen = false;

    bool operator==(const Placement& other) const {
        return Lkp::SameRect(m_rcNormal, other.m_rcNormal) && m_bMaximized == other.m_bMaximized &&
               m_monitor == other.m_monitor;
    }
};

// The id of a virtual desktop: a GUID, field by field.
struct DesktopId {
    DWORD m_dwData1 = 0;
    WORD m_wData2 = 0;
    WORD m_wData3 = 0;
    std::array<BYTE, 8> m_abData4 = {};

    bool operator==(const DesktopId&) const = default;
};
// A desktop id as the settings file holds it, "{8-4-4-4-12}" in upper-case
// hex digits, and back (either case; nothing for any other text).
LKP_API std::u16string DesktopIdText(const DesktopId& id);
LKP_API std::optional<DesktopId> ParseDesktopId(std::u16string_view text);

struct ArrangementPlace {
    Arrangement m_arrangement;
    Placement m_place;

    bool operator==(const ArrangementPlace& other) const {
        return m_arrangement == other.m_arrangement && m_place == other.m_place;
    }
};

// How many arrangements a record keeps; the least recent goes first.
inline constexpr std::size_t kMaxArrangements = 8;

}  // namespace Lkp

class LKP_API KCLkpMonitorPlacedSettings : public PersWndSetting {
  public:
    KCLkpMonitorPlacedSettings() = default;
    // A plain window record with no placements yet.
    explicit KCLkpMonitorPlacedSettings(const PersWndSetting& rec) : PersWndSetting(rec) {}
    KCLkpMonitorPlacedSettings(const KCLkpMonitorPlacedSettings&) = default;
    KCLkpMonitorPlacedSettings& operator=(const KCLkpMonitorPlacedSettings&) = default;
    ~KCLkpMonitorPlacedSettings() override;

    KCLkpBaseSavedSettings* Clone() const override;

    // The place kept for this arrangement (its key sorted), or null.
    const Lkp::Placement* Find(const Lkp::Arrangement& arrangement) const;
    // The place of the arrangement saved last, or null when there is none.
    const Lkp::Placement* MostRecent() const;
    // Makes `place` the arrangement's place and the most recent; drops the
    // least recent beyond kMaxArrangements.
    void Remember(const Lkp::Arrangement& arrangement, const Lkp::Placement& place);

    // Most recent first.
    std::vector<Lkp::ArrangementPlace> m_vecPlaces;
    // How far the visible frame lies inside m_rcWindow, as for a place.
    RECT m_rcWindowInset = {0, 0, 0, 0};
    // The virtual desktop the window was on, when the system could say.
    std::optional<Lkp::DesktopId> m_desktopId;
};
