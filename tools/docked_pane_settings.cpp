/*
 * Docks a pane from its saved record while the window is being created, and later writes the
 * record back from the pane's real rectangle. The held record links the two: OnCreateWindow
 * replaces it with the handler's, and SaveWindowPosition updates a copy and gives it to both the
 * handler and the base class.
 */
#include "tools/docked_pane_settings.h"

#include "core/layoutkeep_handler.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/winuser.h"

namespace lkptool {

DockedPaneSettings::DockedPaneSettings(KCLkpLayoutkeepHandler* handler)
    : KCLkpBaseWndSettings(handler) {
    // Held() casts without a check, so a docked record must be in place from the start;
    // OnCreateWindow tests the type before replacing it.
    m_pSavedSetting = new KCLkpDockedSavedSettings;
}

// Virtual calls made during Destroy() still reach this class here; from the base destructor they
// would not.
DockedPaneSettings::~DockedPaneSettings() { Destroy(); }

const KCLkpDockedSavedSettings& DockedPaneSettings::Held() const {
    return static_cast<const KCLkpDockedSavedSettings&>(*GetSavedWndSetting());
}

void DockedPaneSettings::OnCreateWindow(HWND /*hWnd*/, CBT_CREATEWNDW* pCreate) {
    KCLkpLayoutkeepHandler* handler = GetPersHandler();
    const KCLkpBaseSavedSettings* record = handler ? handler->GetWndSettings(GetId()) : nullptr;
    if (record == nullptr || record->GetType() != Lkp::eDocked) return;
    SetSavedWndSetting(record);
    const KCLkpDockedSavedSettings& docked = Held();
    if (docked.IsDefault() || !docked.m_bDocked || docked.m_nSize2 <= 0) return;

    CREATESTRUCTW* cs = pCreate->lpcs;
    RECT client{};
    GetClientRect(cs->hwndParent, &client);
    cs->cx = docked.m_nSize2;
    cs->cy = client.bottom;
    // A client rectangle starts at 0,0, so `right` is its width: size 300 in a client of 1200 puts
    // a right-docked pane at x 900.
    cs->x = docked.m_nDockType == kDockLeft ? 0 : client.right - docked.m_nSize2;
    cs->y = 0;
    m_bPlacedFromRecord = true;
}

void DockedPaneSettings::SaveWindowPosition() {
    const HWND hWnd = GetHandle();
    KCLkpLayoutkeepHandler* handler = GetPersHandler();
    if (!IsWindow(hWnd) || handler == nullptr) return;
    const HWND parent = GetParent(hWnd);
    RECT rect{};
    RECT client{};
    GetWindowRect(hWnd, &rect);
    GetClientRect(parent, &client);
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};

    KCLkpDockedSavedSettings record(Held());
    record.m_rcWindow = rect;
    record.m_bDocked = true;
    // The side is read off the position: a pane touching or crossing the parent's left edge counts
    // as left.
    record.m_nDockType = rect.left <= 0 ? kDockLeft : kDockRight;
    record.m_nPos1 = 0;
    record.m_nPos2 = 0;
    record.m_nSize2 = rect.right - rect.left;
    record.m_fSize1 = client.right > 0
                          ? static_cast<float>(record.m_nSize2) / static_cast<float>(client.right)
                          : 0;
    handler->AddWndSettings(GetId(), &record);
    SetSavedWndSetting(&record);
}

}  // namespace lkptool
