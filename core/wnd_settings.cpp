#include "core/wnd_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/child_coordinates.h"
#include "core/layoutkeep_handler.h"
#include "core/rect_math.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"

namespace {

// Offset of each further window of a family, and the margin that keeps a
// cascaded window inside the primary screen.
constexpr LONG kCascadeStep = 30;
constexpr LONG kCascadeMargin = 100;

using Lkp::detail::KeepsParentClientCoordinates;
using Lkp::detail::Saturate;

int Width(const RECT& rc) { return Saturate(Lkp::detail::Width64(rc)); }
int Height(const RECT& rc) { return Saturate(Lkp::detail::Height64(rc)); }

bool Intersects(const RECT& a, const RECT& b) {
    RECT rcCommon{};
    return IntersectRect(&rcCommon, &a, &b) != FALSE;
}

// The offset of workspace coordinates (GetWindowPlacement's, for a top-level
// window) from screen coordinates: the primary work area's corner less the
// primary monitor's.
POINT WorkspaceOffset() {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi) == FALSE) {
        return {0, 0};
    }
    return {Saturate(std::int64_t{mi.rcWork.left} - mi.rcMonitor.left),
            Saturate(std::int64_t{mi.rcWork.top} - mi.rcMonitor.top)};
}

// Makes rc (the window's own coordinates: the screen's, a child's parent
// client area's) the rectangle a minimised or maximised window is restored
// to, leaving it as it is; false when the window's placement cannot be read.
bool SetRestoredRect(HWND hWnd, RECT rc) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (GetWindowPlacement(hWnd, &wp) == FALSE) return false;
    if (GetAncestor(hWnd, GA_PARENT) == GetDesktopWindow()) {  // a top-level window
        const POINT off = WorkspaceOffset();
        OffsetRect(&rc, -off.x, -off.y);
    }
    wp.rcNormalPosition = rc;
    wp.flags &= ~WPF_SETMINPOSITION;
    return SetWindowPlacement(hWnd, &wp) != FALSE;
}

// A window record as a PersWndSetting. A record of type eWindow that is only
// a base record (copied from a PersWndSetting as its base) keeps its rectangle,
// tables and name and counts as not maximised. Other types give nothing.
std::optional<PersWndSetting> AsWindowRecord(const KCLkpBaseSavedSettings& record) {
    if (record.GetType() != Lkp::eWindow) {
        return std::nullopt;
    }
    if (const auto* pWindow = dynamic_cast<const PersWndSetting*>(&record)) {
        return *pWindow;
    }
    PersWndSetting rec;
    static_cast<KCLkpBaseSavedSettings&>(rec) = record;
    return rec;
}

// The rectangle 30 pixels down and right; pulled back towards the origin of
// the primary screen, keeping its size, when it passes the screen less a
// 100-pixel margin in either direction. An inverted rectangle gets a zero
// width or height at its new edge.
RECT CascadedRect(const RECT& rc, LONG lScreenCx, LONG lScreenCy) {
    std::int64_t left = std::int64_t{rc.left} + kCascadeStep;
    std::int64_t top = std::int64_t{rc.top} + kCascadeStep;
    std::int64_t right = std::max(left, std::int64_t{rc.right} + kCascadeStep);
    std::int64_t bottom = std::max(top, std::int64_t{rc.bottom} + kCascadeStep);
    const std::int64_t limX = std::int64_t{lScreenCx} - kCascadeMargin;
    const std::int64_t limY = std::int64_t{lScreenCy} - kCascadeMargin;
    if (right > limX || bottom > limY) {
        const std::int64_t dx = std::min(left, limX);
        const std::int64_t dy = std::min(top, limY);
        left -= dx;
        right -= dx;
        top -= dy;
        bottom -= dy;
    }
    return RECT{Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

DWORD StyleOf(CWnd* pWnd) { return pWnd != nullptr ? static_cast<DWORD>(pWnd->GetStyle()) : 0; }

}  // namespace

KCLkpWndSettings::KCLkpWndSettings(KCLkpLayoutkeepHandler* pHandler)
    : KCLkpBaseWndSettings(pHandler) {
    m_pSavedSetting = new PersWndSetting();
}

KCLkpWndSettings::~KCLkpWndSettings() { Destroy(); }

void KCLkpWndSettings::OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) {
    KCLkpLayoutkeepHandler* pHandler = GetPersHandler();
    if (pHandler == nullptr || pCreate == nullptr || pCreate->lpcs == nullptr) {
        return;
    }
    // A record of another kind under an id (a docked pane's where a window's
    // is due) counts as no record: placing from it would be refused, and the
    // window would open from the empty held record at (100, 100) with no size.
    auto usable = [this, pHandler](LONG lId) -> const KCLkpBaseSavedSettings* {
        const KCLkpBaseSavedSettings* p = pHandler->GetWndSettings(lId);
        return p != nullptr && p->GetType() == m_pSavedSetting->GetType() ? p : nullptr;
    };
    if (const KCLkpBaseSavedSettings* pOwn = usable(GetId())) {
        PlaceFrom(*pOwn, hWnd, pCreate->lpcs);
        // Placed from its own record: there is no default to refresh later.
        SetDefaultId(ms_clInvalidID);
        return;
    }
    const LONG lDefaultId = GetDefaultId();
    const KCLkpBaseSavedSettings* pDefault = usable(lDefaultId);
    if (pDefault == nullptr && lDefaultId != ms_clInvalidID &&
        pHandler->GetWndSettings(lDefaultId) == nullptr && CascadeAndCreateNew(lDefaultId)) {
        pDefault = usable(lDefaultId);
    }
    if (pDefault != nullptr) {
        // The default id is kept, so that saving the window can refresh it.
        PlaceFrom(*pDefault, hWnd, pCreate->lpcs);
    }
}

void KCLkpWndSettings::PlaceFrom(const KCLkpBaseSavedSettings& rec, HWND hWnd, CREATESTRUCTW* pCs) {
    // A record of another type is refused; the window is then placed from the
    // record already held.
    SetSavedWndSetting(&rec);
    InitWindowPos(hWnd, pCs);
}

void KCLkpWndSettings::InitWindowPos(HWND hWnd, CREATESTRUCTW* pCs) {
    if (pCs == nullptr) {
        return;
    }
    const PersWndSetting* pHeld = GetOwnSavedWndSetting();
    if (pHeld != nullptr && pHeld->m_bMaximized) {
        // Maximised once the thread processes its messages, after creation;
        // the normal-state rectangle is not restored.
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return;
    }
    const RECT rc = m_pSavedSetting->m_rcWindow;
    if (HasValidCreatePosition(*pCs, rc)) {
        pCs->x = rc.left;
        pCs->y = rc.top;
    } else {
        pCs->x = Lkp::g_ptFallbackPos.x;
        pCs->y = Lkp::g_ptFallbackPos.y;
    }
    if (!SavePositonOnly()) {
        pCs->cx = Width(rc);
        pCs->cy = Height(rc);
    }
}

void KCLkpWndSettings::SaveWindowPosition() {
    const HWND hWnd = GetHandle();
    if (IsWindow(hWnd) == FALSE) {
        return;  // gone, or never created
    }
    KCLkpLayoutkeepHandler* pHandler = GetPersHandler();
    std::optional<PersWndSetting> rec = AsWindowRecord(*m_pSavedSetting);
    if (pHandler == nullptr || !rec) {
        return;
    }

    CString strTitle;
    m_pWnd->GetWindowText(strTitle);
    if (!strTitle.IsEmpty()) {
        rec->m_strWindowName = strTitle.Str();
    }
    GetWindowRect(hWnd, &rec->m_rcWindow);
    rec->m_bMaximized = IsZoomed(hWnd) != FALSE;

    bool bValid = false;
    const DWORD dwStyle = StyleOf(m_pWnd);
    if ((dwStyle & WS_POPUP) != 0) {
        // Kept in screen coordinates; any monitor showing part of it will do.
        bValid = MonitorFromWindow(hWnd, MONITOR_DEFAULTTONULL) != nullptr;
    } else {
        const HWND hParent = GetParent(hWnd);
        if (KeepsParentClientCoordinates(dwStyle, hParent)) {
            POINT ptTopLeft{rec->m_rcWindow.left, rec->m_rcWindow.top};
            POINT ptBottomRight{rec->m_rcWindow.right, rec->m_rcWindow.bottom};
            ScreenToClient(hParent, &ptTopLeft);
            ScreenToClient(hParent, &ptBottomRight);
            rec->m_rcWindow = RECT{ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y};
        }
        bValid = HasValidPosition(hWnd, *rec);
    }
    if (bValid) {
        // Under the window's own id, also when it was placed from its default.
        pHandler->AddWndSettings(GetId(), &*rec);
        SetSavedWndSetting(&*rec);
    }
}

bool KCLkpWndSettings::CascadeAndCreateNew(LONG lId) {
    if (lId == std::numeric_limits<LONG>::min()) {
        return false;  // no id below it
    }
    KCLkpLayoutkeepHandler* pHandler = GetPersHandler();
    if (pHandler == nullptr) {
        return false;
    }
    const KCLkpBaseSavedSettings* pPrevious = pHandler->GetWndSettings(lId - 1);
    if (pPrevious == nullptr) {
        return false;
    }
    std::optional<PersWndSetting> rec = AsWindowRecord(*pPrevious);
    if (!rec) {
        return false;  // not a window record: nothing to cascade from
    }
    if (!rec->m_bMaximized) {
        rec->m_rcWindow = CascadedRect(rec->m_rcWindow, GetSystemMetrics(SM_CXSCREEN),
                                       GetSystemMetrics(SM_CYSCREEN));
    }
    pHandler->AddWndSettings(lId, &*rec);
    return true;
}

const PersWndSetting* KCLkpWndSettings::GetOwnSavedWndSetting() const {
    return dynamic_cast<const PersWndSetting*>(m_pSavedSetting);
}

bool KCLkpWndSettings::HasValidPosition(HWND hWnd, const PersWndSetting& rec) const {
    if (rec.m_bMaximized) {
        return true;
    }
    if (hWnd != nullptr) {
        const HWND hParent = GetParent(hWnd);
        if (KeepsParentClientCoordinates(StyleOf(m_pWnd), hParent)) {
            RECT rcClient{};
            GetClientRect(hParent, &rcClient);
            return Intersects(rec.m_rcWindow, rcClient);
        }
    }
    return HasValidRect(rec.m_rcWindow);
}

bool KCLkpWndSettings::HasValidSavedPosition() const {
    const PersWndSetting* pHeld = GetOwnSavedWndSetting();
    return m_bSavedSettingSet && pHeld != nullptr && HasValidPosition(GetHandle(), *pHeld);
}

void KCLkpWndSettings::MoveToSavedPosition() {
    if (m_pWnd == nullptr || !m_bSavedSettingSet || !HasValidSavedPosition()) {
        return;
    }
    const RECT rc = m_pSavedSetting->m_rcWindow;
    const HWND hWnd = GetHandle();
    if (IsIconic(hWnd) != FALSE || IsZoomed(hWnd) != FALSE) {
        // Moved, a minimised window's icon would go to the saved place and a
        // maximised window would leave its monitor's work area; either would
        // come back to its old place when restored. It keeps its state and
        // is restored to the saved place instead.
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        if (GetWindowPlacement(hWnd, &wp) == FALSE) return;
        const RECT& rcSize = SavePositonOnly() ? wp.rcNormalPosition : rc;
        if (!SetRestoredRect(hWnd,
                             {rc.left, rc.top, Saturate(std::int64_t{rc.left} + Width(rcSize)),
                              Saturate(std::int64_t{rc.top} + Height(rcSize))})) {
            return;
        }
    } else {
        RECT rcNow{};
        GetWindowRect(hWnd, &rcNow);
        const RECT& rcSize = SavePositonOnly() ? rcNow : rc;
        m_pWnd->MoveWindow(rc.left, rc.top, Width(rcSize), Height(rcSize), TRUE);
    }
    // WM_MOVE carries 16-bit halves: a negative left arrives as its low word.
    SendMessageW(GetHandle(), WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(rc.left), static_cast<WORD>(rc.top)));
}

void KCLkpWndSettings::OffsetPos(const POINT& pt) {
    if (!m_bSavedSettingSet) {
        return;
    }
    RECT& rc = m_pSavedSetting->m_rcWindow;
    rc.left = Saturate(std::int64_t{rc.left} + pt.x);
    rc.right = Saturate(std::int64_t{rc.right} + pt.x);
    rc.top = Saturate(std::int64_t{rc.top} + pt.y);
    rc.bottom = Saturate(std::int64_t{rc.bottom} + pt.y);
}

bool KCLkpWndSettings::HasValidRect(const RECT& rc) {
    const HMONITOR hMonitor = MonitorFromRect(&rc, MONITOR_DEFAULTTONULL);
    if (hMonitor == nullptr) {
        return false;
    }
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(hMonitor, &mi) == FALSE) {
        return false;
    }
    RECT rcArea = mi.rcWork;
    // Asked once whatever the monitor: its thickness is the margin everywhere.
    APPBARDATA abd{};
    abd.cbSize = sizeof(abd);
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &abd) != 0) {
        const LONG lThickness = std::min(Width(abd.rc), Height(abd.rc));
        if (lThickness > 0) {
            InflateRect(&rcArea, -lThickness, -lThickness);
        }
    }
    return Intersects(rc, rcArea);
}

bool KCLkpWndSettings::HasValidCreatePosition(const CREATESTRUCTW& cs, const RECT& rc) {
    // A child window's rectangle is relative to its parent: judge it against
    // the parent's client area, as when it is saved, not against the monitors.
    if (KeepsParentClientCoordinates(static_cast<DWORD>(cs.style), cs.hwndParent)) {
        RECT rcClient{};
        if (GetClientRect(cs.hwndParent, &rcClient) != FALSE) {
            return Intersects(rc, rcClient);
        }
    }
    return HasValidRect(rc);
}
