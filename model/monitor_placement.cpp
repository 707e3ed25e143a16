/*
 * Keeps a window's places by set of monitors in a short list, newest first. Remember rebuilds that
 * list, while Find and MostRecent return pointers into it, so a pointer from either must not be
 * used after the next Remember.
 */
#include "model/monitor_placement.h"

#include <algorithm>
#include <tuple>

namespace Lkp {

void SortArrangement(Arrangement* pArrangement) {
    // Find compares monitor by monitor, so both sides must be in this same order. Monitors with
    // top 0 and left 0 and 1920 sort in that order; one with top -1080 goes before both.
    std::sort(pArrangement->begin(), pArrangement->end(),
              [](const MonitorRef& a, const MonitorRef& b) {
                  const RECT& x = a.m_rcMonitor;
                  const RECT& y = b.m_rcMonitor;
                  return std::tie(x.top, x.left, x.bottom, x.right, a.m_uDpi) <
                         std::tie(y.top, y.left, y.bottom, y.right, b.m_uDpi);
              });
}

}  // namespace Lkp

KCLkpMonitorPlacedSettings::~KCLkpMonitorPlacedSettings() = default;

KCLkpBaseSavedSettings* KCLkpMonitorPlacedSettings::Clone() const {
    return new KCLkpMonitorPlacedSettings(*this);
}

const Lkp::Placement* KCLkpMonitorPlacedSettings::Find(const Lkp::Arrangement& arrangement) const {
    for (const Lkp::ArrangementPlace& p : m_vecPlaces) {
        if (p.m_arrangement == arrangement) return &p.m_place;
    }
    return nullptr;
}

const Lkp::Placement* KCLkpMonitorPlacedSettings::MostRecent() const {
    return m_vecPlaces.empty() ? nullptr : &m_vecPlaces.front().m_place;
}

void KCLkpMonitorPlacedSettings::Remember(const Lkp::Arrangement& arrangement,
                                          const Lkp::Placement& place) {
    std::vector<Lkp::ArrangementPlace> places;
    places.reserve(Lkp::kMaxArrangements);
    // Copied before the old entries are moved out, so `place` may point into m_vecPlaces. With 8
    // kept, a new arrangement leaves itself and the 7 newest.
    places.push_back(Lkp::ArrangementPlace{arrangement, place});
    for (Lkp::ArrangementPlace& p : m_vecPlaces) {
        if (places.size() == Lkp::kMaxArrangements) break;
        if (!(p.m_arrangement == arrangement)) places.push_back(std::move(p));
    }
    m_vecPlaces = std::move(places);
}
