// The record of a window placed by KCLkpMonitorAwareWndSettings: a window
// record (rectangle, name, tables, maximised, exactly as a plain window record
// keeps them) plus where the window was on each arrangement of monitors it has
// been open on: its normal-state rectangle, whether it was maximised, and the
// monitor (rectangle and scale) it was on.
//
//   KCLkpMonitorPlacedSettings rec;
//   rec.Remember(Lkp::CurrentArrangement(), place);   // most recent first, at most 8
//
// The extra data travels in optional elements of the settings file that the
// plain reading ignores (docs/settings-xml.md), so a file holding such records
// reads through the plain window class exactly as if they were window records.
#pragma once

#include <cstddef>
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

// Where a window was on one arrangement.
struct Placement {
    RECT m_rcNormal = {0, 0, 0, 0};  // normal-state rectangle, screen coordinates
    bool m_bMaximized = false;
    MonitorRef m_monitor;  // the monitor the window was on (maximised on)

    bool operator==(const Placement& other) const {
        return Lkp::SameRect(m_rcNormal, other.m_rcNormal) && m_bMaximized == other.m_bMaximized &&
               m_monitor == other.m_monitor;
    }
};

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
};
