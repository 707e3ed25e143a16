#include "core/monitor_aware_wnd_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/child_coordinates.h"
#include "core/display_watch.h"
#include "core/layoutkeep_handler.h"
#include "core/rect_math.h"
#include "core/window_desktop.h"
#include "core/window_frame.h"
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
// rectangle, when it is still there; else the nearest to where it showed;
// else the primary one. Null on a desk without monitors.
const MonitorNow* ChooseMonitor(const std::vector<MonitorNow>& monitors,
                                const Lkp::Placement& place) {
    for (const MonitorNow& m : monitors) {
        if (m.rect == place.m_monitor.m_rcMonitor) return &m;
    }
    const RECT& rcShown = place.m_rcArranged.value_or(place.m_rcNormal);
    const MonitorNow* pBest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const MonitorNow& m : monitors) {
        const std::int64_t d = Distance2(m.rect, rcShown);
        if (d < best || (d == best && m.primary)) {
            best = d;
            pBest = &m;
        }
    }
    return pBest;
}

// rc less inset (the visible frame of a window at rc), and back.
RECT Shrink(const RECT& rc, const RECT& inset) {
    return {Saturate(std::int64_t{rc.left} + inset.left),
            Saturate(std::int64_t{rc.top} + inset.top),
            Saturate(std::int64_t{rc.right} - inset.right),
            Saturate(std::int64_t{rc.bottom} - inset.bottom)};
}
RECT Grow(const RECT& rc, const RECT& inset) {
    return {Saturate(std::int64_t{rc.left} - inset.left),
            Saturate(std::int64_t{rc.top} - inset.top),
            Saturate(std::int64_t{rc.right} + inset.right),
            Saturate(std::int64_t{rc.bottom} + inset.bottom)};
}

// Whether a window whose visible frame is rc can be reached on `work`: its
// top edge inside the work area, deep enough for the caption, and enough of
// its width on it.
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

// A window rectangle whose visible frame (rc less inset) is reachable on
// `work`: as it is when it already is, else with that frame fitted into it.
// A window scaled up may reach past the work area although the user left it
// inside: scaled, it is moved back in (and sized down only when larger).
RECT FitVisible(const RECT& rc, const RECT& inset, const RECT& work, bool bScaled, bool* pbFitted) {
    const RECT visible = Shrink(rc, inset);
    if ((!bScaled || Inside(visible, work)) && Reachable(visible, work) &&
        Width64(visible) <= Width64(work) && Height64(visible) <= Height64(work)) {
        return rc;
    }
    *pbFitted = true;
    return Grow(FitInto(visible, work), inset);
}

// v * to / from, rounded half away from zero as MulDiv rounds, so that a
// length scaled up and back down is the length it was; 64 bits throughout.
std::int64_t Scale(std::int64_t v, UINT to, UINT from) {
    if (from == 0 || to == from) return v;
    const std::int64_t p = v * to;
    const std::int64_t half = from / 2;
    return p >= 0 ? (p + half) / from : -((-p + half) / from);
}

// The invisible border at another scale. The system scales it from its size
// at 100 %, rounding there too: so the inset is taken back to 100 % first.
RECT ScaleInset(const RECT& inset, UINT to, UINT from) {
    const auto side = [&](LONG v) {
        return Saturate(
            Scale(Scale(v, USER_DEFAULT_SCREEN_DPI, from), to, USER_DEFAULT_SCREEN_DPI));
    };
    return {side(inset.left), side(inset.top), side(inset.right), side(inset.bottom)};
}

// A window rectangle moved from monitor `from` to monitor `to`: its visible
// frame keeps its offset from the monitor's top-left corner, and that offset
// and its size are scaled by toDpi / fromDpi; the invisible border around
// it is scaled on its own, as the system scales it.
RECT MoveAndScale(const RECT& rc, const RECT& inset, const RECT& from, UINT fromDpi, const RECT& to,
                  UINT toDpi) {
    const RECT visible = Shrink(rc, inset);
    const std::int64_t left =
        to.left + Scale(std::int64_t{visible.left} - from.left, toDpi, fromDpi);
    const std::int64_t top = to.top + Scale(std::int64_t{visible.top} - from.top, toDpi, fromDpi);
    const RECT moved = {Saturate(left), Saturate(top),
                        Saturate(left + Scale(Width64(visible), toDpi, fromDpi)),
                        Saturate(top + Scale(Height64(visible), toDpi, fromDpi))};
    return Grow(moved, ScaleInset(inset, toDpi, fromDpi));
}

// What the window was before it went fullscreen: its normal rectangle, its
// maximised state and its inset.
struct BeforeFullscreen {
    RECT rcNormal;
    bool bMaximized;
    RECT rcInset;
};

}  // namespace

KCLkpMonitorAwareWndSettings::KCLkpMonitorAwareWndSettings(KCLkpLayoutkeepHandler* pHandler)
    : KCLkpWndSettings(pHandler) {
    Lkp::detail::DisplayWatch::Join();
}

// Destroy() here, while this class's SaveWindowPosition is still the one called.
KCLkpMonitorAwareWndSettings::~KCLkpMonitorAwareWndSettings() {
    Destroy();
    Lkp::detail::DisplayWatch::Leave();
}

Lkp::Arrangement KCLkpMonitorAwareWndSettings::CurrentArrangement() {
    Lkp::Arrangement out;
    for (const MonitorNow& m : MonitorsNow()) out.push_back({m.rect, m.dpi});
    Lkp::SortArrangement(&out);
    return out;
}

bool KCLkpMonitorAwareWndSettings::OpenedFromFullscreen() const {
    return m_opened && m_opened->opening.bFullscreen;
}

bool KCLkpMonitorAwareWndSettings::GetPlaceBeforeFullscreen(RECT* pRect) const {
    if (pRect == nullptr || !OpenedFromFullscreen()) return false;
    *pRect = m_opened->opening.rcNormal;
    return true;
}

KCLkpMonitorAwareWndSettings::Opening KCLkpMonitorAwareWndSettings::PlaceOnDesk(
    const Lkp::Placement& place) {
    Opening out;
    out.rcNormal = place.m_rcNormal;
    out.bMaximized = place.m_bMaximized;
    out.rcArranged = place.m_rcArranged;
    out.bFullscreen = place.m_bFullscreen;
    out.rcMonitor = place.m_monitor.m_rcMonitor;
    out.rcInset = place.m_rcInset;
    const std::vector<MonitorNow> monitors = MonitorsNow();
    const MonitorNow* pTarget = ChooseMonitor(monitors, place);
    if (pTarget == nullptr) return out;  // no monitor at all: nothing better to do
    out.rcMonitor = pTarget->rect;
    const bool bSameMonitor = pTarget->rect == place.m_monitor.m_rcMonitor;
    const bool bScaled = pTarget->dpi != place.m_monitor.m_uDpi;
    if (!bSameMonitor || bScaled) {
        const RECT& from = bSameMonitor ? pTarget->rect : place.m_monitor.m_rcMonitor;
        const UINT fromDpi = place.m_monitor.m_uDpi;
        out.rcNormal = MoveAndScale(place.m_rcNormal, place.m_rcInset, from, fromDpi, pTarget->rect,
                                    pTarget->dpi);
        if (place.m_rcArranged) {
            out.rcArranged = MoveAndScale(*place.m_rcArranged, place.m_rcInset, from, fromDpi,
                                          pTarget->rect, pTarget->dpi);
        }
        out.rcInset = ScaleInset(place.m_rcInset, pTarget->dpi, fromDpi);
        out.bFitted = true;
    }
    out.rcNormal = FitVisible(out.rcNormal, out.rcInset, pTarget->work, bScaled, &out.bFitted);
    if (out.rcArranged) {
        out.rcArranged =
            FitVisible(*out.rcArranged, out.rcInset, pTarget->work, bScaled, &out.bFitted);
    }
    return out;
}

void KCLkpMonitorAwareWndSettings::InitWindowPos(HWND hWnd, CREATESTRUCTW* pCs) {
    m_opened.reset();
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
    // Fullscreen covers the monitor; a snapped window opens where it was
    // snapped (the shell cannot be asked to snap it again), its normal
    // rectangle kept in the record; any other opens at its normal rectangle.
    const bool bFullscreen = opening.bFullscreen && m_bReopenFullscreen;
    const RECT rcAt =
        bFullscreen ? opening.rcMonitor : opening.rcArranged.value_or(opening.rcNormal);
    const bool bMaximize = opening.bMaximized && !bFullscreen && !opening.rcArranged;
    pCs->x = rcAt.left;
    pCs->y = rcAt.top;
    if (!SavePositonOnly()) {
        pCs->cx = Saturate(Width64(rcAt));
        pCs->cy = Saturate(Height64(rcAt));
    }
    if (bMaximize) {
        // Created at its normal rectangle on the monitor it was maximised on,
        // so that the maximise command maximises it there and restoring gives
        // the normal rectangle back.
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    }
    const RECT rcCreated = {pCs->x, pCs->y, Saturate(std::int64_t{pCs->x} + pCs->cx),
                            Saturate(std::int64_t{pCs->y} + pCs->cy)};
    m_opened = Opened{*pPlace, opening, rcCreated, bMaximize, bFullscreen, false};
    if (pPlaced->m_desktopId) Lkp::detail::MoveWindowToDesktop(hWnd, *pPlaced->m_desktopId);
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

    const std::optional<WINDOWPLACEMENT> wp = Lkp::detail::ScreenPlacement(hWnd);
    RECT rcWindow{};
    if (!wp || GetWindowRect(hWnd, &rcWindow) == FALSE) return;
    const RECT rcNormal = wp->rcNormalPosition;
    const bool bMinimized = wp->showCmd == SW_SHOWMINIMIZED;
    const bool bMaximized = wp->showCmd == SW_SHOWMAXIMIZED ||
                            (bMinimized && (wp->flags & WPF_RESTORETOMAXIMIZED) != 0);

    const auto* pHeldPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(pHeld);
    auto rec = pHeldPlaced ? std::make_unique<KCLkpMonitorPlacedSettings>(*pHeldPlaced)
                           : std::make_unique<KCLkpMonitorPlacedSettings>(*pHeld);
    CString strTitle;
    m_pWnd->GetWindowText(strTitle);
    if (!strTitle.IsEmpty()) rec->m_strWindowName = strTitle.Str();

    // The place saved before stays: the window is where the system put it.
    const auto keepHeld = [&] {
        if (rec->m_vecPlaces.empty()) return;  // nothing of the user's to keep
        pHandler->AddWndSettings(GetId(), rec.get());
        SetSavedWndSetting(rec.get());
    };
    if (Lkp::detail::DisplayWatch::IsSystemPlace(hWnd, rcNormal, bMinimized)) {
        keepHeld();
        return;
    }

    const bool bNormalState = !bMinimized && !bMaximized;
    const bool bArranged = bNormalState && Lkp::detail::IsArranged(hWnd, rcWindow, rcNormal);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    const HMONITOR hShown = MonitorFromRect(&rcWindow, MONITOR_DEFAULTTONULL);
    const bool bFullscreen = bNormalState && !bArranged && hShown != nullptr &&
                             GetMonitorInfoW(hShown, &mi) != FALSE &&
                             Lkp::detail::IsFullscreen(hWnd, rcWindow, mi.rcMonitor);
    const Lkp::Arrangement desk = CurrentArrangement();

    Lkp::Placement place;
    const bool bUnmoved = m_opened && !m_opened->bSuperseded && m_opened->rcCreated == rcNormal &&
                          m_opened->bMaximized == bMaximized && !bArranged &&
                          m_opened->bFullscreen == bFullscreen;
    if (bUnmoved) {
        if (m_opened->opening.bFitted) {
            keepHeld();
            return;
        }
        place = m_opened->place;
    } else {
        // The monitor it is on: where it is maximised, snapped or fullscreen,
        // else under its normal rectangle.
        const HMONITOR hMonitor =
            (bMaximized && !bMinimized)  ? MonitorFromWindow(hWnd, MONITOR_DEFAULTTONULL)
            : (bArranged || bFullscreen) ? hShown
                                         : MonitorFromRect(&rcNormal, MONITOR_DEFAULTTONULL);
        if (hMonitor == nullptr) return;  // on no monitor: not a place to keep
        if (GetMonitorInfoW(hMonitor, &mi) == FALSE) return;
        place.m_rcNormal = rcNormal;
        place.m_bMaximized = bMaximized;
        place.m_monitor = {mi.rcMonitor, DpiOf(hMonitor)};
        // The invisible border shows only in the normal state; otherwise the
        // one known from before, at this monitor's scale.
        const Lkp::Placement* pBefore = rec->Find(desk);
        if (bNormalState && !bFullscreen) {
            place.m_rcInset = Lkp::detail::FrameInset(hWnd);
        } else if (pBefore != nullptr) {
            place.m_rcInset =
                ScaleInset(pBefore->m_rcInset, place.m_monitor.m_uDpi, pBefore->m_monitor.m_uDpi);
        } else if (m_opened) {
            place.m_rcInset = m_opened->opening.rcInset;
        }
        if (bArranged) place.m_rcArranged = rcWindow;
        if (bFullscreen) {
            // Its place from before fullscreen: the one saved for this desk on
            // this monitor; else where it opened there; else its restored
            // rectangle when that is not the fullscreen one (an application
            // that went fullscreen through SetWindowPlacement); else the
            // fullscreen rectangle itself, which reopening fits.
            BeforeFullscreen before{rcNormal, false, {0, 0, 0, 0}};
            if (pBefore != nullptr && pBefore->m_monitor.m_rcMonitor == mi.rcMonitor) {
                before = {pBefore->m_rcNormal, pBefore->m_bMaximized, pBefore->m_rcInset};
            } else if (m_opened && m_opened->opening.rcMonitor == mi.rcMonitor) {
                before = {m_opened->opening.rcNormal, m_opened->opening.bMaximized,
                          m_opened->opening.rcInset};
            }
            place.m_rcNormal = before.rcNormal;
            place.m_bMaximized = before.bMaximized;
            place.m_rcInset = before.rcInset;
            place.m_bFullscreen = true;
        }
        if (m_opened) m_opened->bSuperseded = true;
    }
    rec->Remember(desk, place);
    // The window-record part is what the plain class keeps, except that a
    // minimised window keeps its normal place rather than the icon's, and a
    // fullscreen one its place from before.
    const bool bAtNormal = bMinimized || place.m_bFullscreen;
    rec->m_rcWindow = bAtNormal ? place.m_rcNormal : rcWindow;
    rec->m_rcWindowInset = bAtNormal ? place.m_rcInset : Lkp::detail::FrameInset(hWnd);
    rec->m_bMaximized = bMaximized;
    if (const auto id = Lkp::detail::DesktopOfWindow(hWnd)) rec->m_desktopId = id;
    pHandler->AddWndSettings(GetId(), rec.get());
    SetSavedWndSetting(rec.get());
}
