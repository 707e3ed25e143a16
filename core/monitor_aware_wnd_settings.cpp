#include "core/monitor_aware_wnd_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/child_coordinates.h"
#include "core/layoutkeep_handler.h"
#include "core/rect_math.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"
#include "platform/rect_equality.h"

namespace {

// How much of a window's width must stay on a work area, and how deep from its
// top, for its title bar to be reachable with the mouse.
constexpr LONG kReachableWidth = 60;
constexpr LONG kCaptionDepth = 30;

using Lkp::detail::Height64;
using Lkp::detail::KeepsParentClientCoordinates;
using Lkp::detail::Saturate;
using Lkp::detail::Width64;

struct MonitorNow {
    HMONITOR handle = nullptr;
    RECT rect{};
    RECT work{};
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    bool primary = false;
};

UINT DpiOf(HMONITOR hMonitor) {
    UINT x = 0, y = 0;
    return GetDpiForMonitor(hMonitor, MDT_EFFECTIVE_DPI, &x, &y) == S_OK && x != 0
               ? x
               : USER_DEFAULT_SCREEN_DPI;
}

std::vector<MonitorNow> MonitorsNow() {
    std::vector<MonitorNow> out;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR hMonitor, HDC, LPRECT, LPARAM data) -> BOOL {
            auto* pOut = reinterpret_cast<std::vector<MonitorNow>*>(data);
            MONITORINFO mi{};
            mi.cbSize = sizeof(mi);
            if (GetMonitorInfoW(hMonitor, &mi) != FALSE) {
                pOut->push_back({hMonitor, mi.rcMonitor, mi.rcWork, DpiOf(hMonitor),
                                 (mi.dwFlags & MONITORINFOF_PRIMARY) != 0});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// Squared distance between two rectangles (0 when they touch or overlap).
std::int64_t Distance2(const RECT& a, const RECT& b) {
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// The monitor a placement opens on: the one it was on, matched by its
// rectangle, when it is still there; else the nearest to the saved normal
// rectangle; else the primary one. Null on a desk without monitors.
const MonitorNow* ChooseMonitor(const std::vector<MonitorNow>& monitors,
                                const Lkp::Placement& place) {
    for (const MonitorNow& m : monitors) {
        if (m.rect == place.m_monitor.m_rcMonitor) return &m;
    }
    const MonitorNow* pBest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const MonitorNow& m : monitors) {
        const std::int64_t d = Distance2(m.rect, place.m_rcNormal);
        if (d < best || (d == best && m.primary)) {
            best = d;
            pBest = &m;
        }
    }
    return pBest;
}

// Whether a window at rc can be reached on `work`: its top edge inside the
// work area, deep enough for the caption, and enough of its width on it.
bool Reachable(const RECT& rc, const RECT& work) {
    if (Width64(rc) <= 0 || Height64(rc) <= 0) return false;
    if (rc.top < work.top || std::int64_t{rc.top} + kCaptionDepth > work.bottom) return false;
    const std::int64_t overlap =
        std::min<std::int64_t>(rc.right, work.right) - std::max<std::int64_t>(rc.left, work.left);
    return overlap >= std::min<std::int64_t>(kReachableWidth, Width64(rc));
}

// Whether rc lies wholly inside `work`.
bool Inside(const RECT& rc, const RECT& work) {
    return rc.left >= work.left && rc.top >= work.top && rc.right <= work.right &&
           rc.bottom <= work.bottom;
}

// rc with its size clamped to `work` and moved inside it.
RECT FitInto(const RECT& rc, const RECT& work) {
    const std::int64_t cx =
        std::clamp<std::int64_t>(Width64(rc), 1, std::max<std::int64_t>(1, Width64(work)));
    const std::int64_t cy =
        std::clamp<std::int64_t>(Height64(rc), 1, std::max<std::int64_t>(1, Height64(work)));
    const std::int64_t left =
        std::clamp<std::int64_t>(rc.left, work.left, std::int64_t{work.right} - cx);
    const std::int64_t top =
        std::clamp<std::int64_t>(rc.top, work.top, std::int64_t{work.bottom} - cy);
    return {Saturate(left), Saturate(top), Saturate(left + cx), Saturate(top + cy)};
}

// rc moved from monitor `from` to monitor `to` (same offset from the top-left
// corner) and scaled by toDpi / fromDpi about that corner.
RECT MoveAndScale(const RECT& rc, const RECT& from, UINT fromDpi, const RECT& to, UINT toDpi) {
    auto scale = [&](std::int64_t v) { return fromDpi == 0 ? v : v * toDpi / fromDpi; };
    const std::int64_t left = to.left + scale(std::int64_t{rc.left} - from.left);
    const std::int64_t top = to.top + scale(std::int64_t{rc.top} - from.top);
    return {Saturate(left), Saturate(top), Saturate(left + scale(Width64(rc))),
            Saturate(top + scale(Height64(rc)))};
}

// Workspace coordinates (GetWindowPlacement) are relative to the primary
// monitor's work area.
POINT WorkspaceOffset(const std::vector<MonitorNow>& monitors) {
    for (const MonitorNow& m : monitors) {
        if (m.primary) return {m.work.left - m.rect.left, m.work.top - m.rect.top};
    }
    return {0, 0};
}

}  // namespace

KCLkpMonitorAwareWndSettings::KCLkpMonitorAwareWndSettings(KCLkpLayoutkeepHandler* pHandler)
    : KCLkpWndSettings(pHandler) {}

// Destroy() here, while this class's SaveWindowPosition is still the one called.
KCLkpMonitorAwareWndSettings::~KCLkpMonitorAwareWndSettings() { Destroy(); }

Lkp::Arrangement KCLkpMonitorAwareWndSettings::CurrentArrangement() {
    Lkp::Arrangement out;
    for (const MonitorNow& m : MonitorsNow()) out.push_back({m.rect, m.dpi});
    Lkp::SortArrangement(&out);
    return out;
}

KCLkpMonitorAwareWndSettings::Opening KCLkpMonitorAwareWndSettings::PlaceOnDesk(
    const Lkp::Placement& place) {
    Opening out{place.m_rcNormal, place.m_bMaximized, false};
    const std::vector<MonitorNow> monitors = MonitorsNow();
    const MonitorNow* pTarget = ChooseMonitor(monitors, place);
    if (pTarget == nullptr) return out;  // no monitor at all: nothing better to do
    const bool bSameMonitor = pTarget->rect == place.m_monitor.m_rcMonitor;
    const bool bScaled = pTarget->dpi != place.m_monitor.m_uDpi;
    RECT rc = place.m_rcNormal;
    if (!bSameMonitor || bScaled) {
        rc = MoveAndScale(rc, bSameMonitor ? pTarget->rect : place.m_monitor.m_rcMonitor,
                          place.m_monitor.m_uDpi, pTarget->rect, pTarget->dpi);
        out.bFitted = true;
    }
    // A window scaled up may reach past the work area although the user left
    // it inside: it is moved back in, and sized down only when it is larger.
    if ((bScaled && !Inside(rc, pTarget->work)) || !Reachable(rc, pTarget->work) ||
        Width64(rc) > Width64(pTarget->work) || Height64(rc) > Height64(pTarget->work)) {
        rc = FitInto(rc, pTarget->work);
        out.bFitted = true;
    }
    out.rcNormal = rc;
    return out;
}

void KCLkpMonitorAwareWndSettings::InitWindowPos(HWND hWnd, CREATESTRUCTW* pCs) {
    m_fitted.reset();
    const auto* pPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(m_pSavedSetting);
    if (pCs == nullptr || pPlaced == nullptr || pPlaced->m_vecPlaces.empty() ||
        KeepsParentClientCoordinates(static_cast<DWORD>(pCs->style), pCs->hwndParent)) {
        // Child windows are left to the plain class; top-level windows, owned
        // or not, are placed on the monitors.
        KCLkpWndSettings::InitWindowPos(hWnd, pCs);
        return;
    }
    const Lkp::Placement* pPlace = pPlaced->Find(CurrentArrangement());
    if (pPlace == nullptr) pPlace = pPlaced->MostRecent();
    const Opening opening = PlaceOnDesk(*pPlace);
    pCs->x = opening.rcNormal.left;
    pCs->y = opening.rcNormal.top;
    if (!SavePositonOnly()) {
        pCs->cx = Saturate(Width64(opening.rcNormal));
        pCs->cy = Saturate(Height64(opening.rcNormal));
    }
    if (opening.bMaximized) {
        // Created at its normal rectangle on the monitor it was maximised on,
        // so that the maximise command maximises it there and restoring gives
        // the normal rectangle back.
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    }
    if (opening.bFitted) m_fitted = opening;
}

void KCLkpMonitorAwareWndSettings::SaveWindowPosition() {
    const HWND hWnd = GetHandle();
    if (IsWindow(hWnd) == FALSE) return;
    if (KeepsParentClientCoordinates(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE)),
                                     GetParent(hWnd))) {
        KCLkpWndSettings::SaveWindowPosition();
        return;
    }
    KCLkpLayoutkeepHandler* pHandler = GetPersHandler();
    const auto* pHeld = dynamic_cast<const PersWndSetting*>(m_pSavedSetting);
    if (pHandler == nullptr || pHeld == nullptr) return;

    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (GetWindowPlacement(hWnd, &wp) == FALSE) return;
    const std::vector<MonitorNow> monitors = MonitorsNow();
    const POINT off = WorkspaceOffset(monitors);
    RECT rcNormal = wp.rcNormalPosition;
    OffsetRect(&rcNormal, off.x, off.y);
    const bool bMinimized = wp.showCmd == SW_SHOWMINIMIZED;
    const bool bMaximized =
        wp.showCmd == SW_SHOWMAXIMIZED || (bMinimized && (wp.flags & WPF_RESTORETOMAXIMIZED) != 0);

    const auto* pHeldPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(pHeld);
    auto rec = pHeldPlaced ? std::make_unique<KCLkpMonitorPlacedSettings>(*pHeldPlaced)
                           : std::make_unique<KCLkpMonitorPlacedSettings>(*pHeld);
    CString strTitle;
    m_pWnd->GetWindowText(strTitle);
    if (!strTitle.IsEmpty()) rec->m_strWindowName = strTitle.Str();

    const bool bUnmovedSinceFit =
        m_fitted && m_fitted->rcNormal == rcNormal && m_fitted->bMaximized == bMaximized;
    if (!bUnmovedSinceFit) {
        // The monitor it is on: where it is maximised, else under its normal rectangle.
        const HMONITOR hMonitor = (bMaximized && !bMinimized)
                                      ? MonitorFromWindow(hWnd, MONITOR_DEFAULTTONULL)
                                      : MonitorFromRect(&rcNormal, MONITOR_DEFAULTTONULL);
        if (hMonitor == nullptr) return;  // on no monitor: not a place to keep
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        if (GetMonitorInfoW(hMonitor, &mi) == FALSE) return;
        const Lkp::Placement place{rcNormal, bMaximized, {mi.rcMonitor, DpiOf(hMonitor)}};
        rec->Remember(CurrentArrangement(), place);
        // The window-record part is what the plain class keeps, except that a
        // minimised window keeps its normal place rather than the icon's.
        if (bMinimized) {
            rec->m_rcWindow = rcNormal;
        } else {
            GetWindowRect(hWnd, &rec->m_rcWindow);
        }
        rec->m_bMaximized = bMaximized;
    }
    pHandler->AddWndSettings(GetId(), rec.get());
    SetSavedWndSetting(rec.get());
}
