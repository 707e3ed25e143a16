/*
 * Works out which of a kept window's places applies to the simulated desktop as it stands, and
 * fills a WindowReport with that place, the others and the reason. The record is searched for the
 * current arrangement, and the most recent place stands in when none matches. PlaceOnDesk then
 * tells whether the place had to be fitted, which picks the wording of the reason.
 */
#include "tools/placement_report.h"

#include <algorithm>
#include <string>

#include "core/monitor_aware_wnd_settings.h"
#include "platform/rect_equality.h"
#include "tools/number_text.h"

namespace lkptool {

void DescribeMonitorAwarePlace(const KCLkpMonitorPlacedSettings& record, WindowReport* report) {
    const Lkp::Placement* pPlace = record.MostRecent();
    if (pPlace == nullptr) return;
    const Lkp::Arrangement desk = KCLkpMonitorAwareWndSettings::CurrentArrangement();
    const Lkp::Placement* pForDesk = record.Find(desk);
    if (pForDesk != nullptr) pPlace = pForDesk;

    for (const Lkp::ArrangementPlace& entry : record.m_vecPlaces) {
        // The chosen place is left out by comparing addresses, so Find and MostRecent must return
        // pointers into record.m_vecPlaces, not to copies.
        if (&entry.m_place != pPlace) report->otherPlaces.push_back(entry.m_place.m_rcNormal);
        for (const Lkp::MonitorRef& m : entry.m_arrangement) {
            // Monitors are told apart by rectangle alone, so one kept at two scales is listed
            // once, with the dpi met first.
            const bool listed =
                std::any_of(report->referencedMonitors.begin(), report->referencedMonitors.end(),
                            [&](const MonitorOnRecord& r) { return r.rect == m.m_rcMonitor; });
            if (!listed) report->referencedMonitors.push_back({m.m_rcMonitor, m.m_uDpi});
        }
    }

    report->saved = pPlace->m_rcNormal;
    report->savedOnScreen = pPlace->m_rcNormal;
    report->savedMaximized = pPlace->m_bMaximized;
    report->savedNormal = pPlace->m_bMaximized;
    const auto opening = KCLkpMonitorAwareWndSettings::PlaceOnDesk(*pPlace);
    const bool onItsMonitor = std::any_of(desk.begin(), desk.end(), [&](const Lkp::MonitorRef& m) {
        return m.m_rcMonitor == pPlace->m_monitor.m_rcMonitor;
    });
    std::string which =
        pForDesk != nullptr ? "the place kept for this desk" : "the place of the last desk";
    if (!opening.bFitted) {
        report->why = which + (pPlace->m_bMaximized ? ", maximised on its monitor" : "");
        return;
    }
    report->moved = true;
    if (!onItsMonitor) {
        report->why = which + ": its monitor (" +
                      MonitorText(pPlace->m_monitor.m_rcMonitor, pPlace->m_monitor.m_uDpi) +
                      ") is not plugged in, fitted onto the nearest";
    } else {
        report->why = which + ": scaled from " + std::to_string(pPlace->m_monitor.m_uDpi) +
                      " dpi to this monitor's and fitted into its work area";
    }
}

}  // namespace lkptool
