#include "capi/tracked_window.h"

#include <cstdint>
#include <string>

#include "capi/call_guard.h"
#include "capi/layout_handle.h"
#include "core/base_wnd_settings.h"
#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"

namespace Lkp::capi {

namespace {

std::unique_ptr<KCLkpWndSettings> MakeSettings(KCLkpLayoutkeepHandler& handler, bool bAware) {
    if (bAware) {
        return std::make_unique<KCLkpMonitorAwareWndSettings>(&handler);
    }
    return std::make_unique<KCLkpWndSettings>(&handler);
}

}  // namespace

TrackedWindow::TrackedWindow(Layout& layout, LONG lId, const lkp_track_options& options)
    : m_layout(layout),
      m_lId(lId),
      m_bPositionOnly((options.flags & LKP_TRACK_POSITION_ONLY) != 0),
      m_bGiveTitle((options.flags & LKP_TRACK_TITLE) != 0),
      m_wnd(*this),
      m_pSettings(MakeSettings(layout.Handler(), (options.flags & LKP_TRACK_MONITOR_AWARE) != 0)) {
    if (options.default_id != LKP_NO_ID) {
        m_pSettings->SetDefault(0, 0, (options.flags & LKP_TRACK_UPDATE_DEFAULT) != 0);
        m_pSettings->SetDefaultId(options.default_id);
    }
}

TrackedWindow::~TrackedWindow() {
    // Without its window and its default the object saves nothing as it is
    // unregistered; the window keeps running, no longer tracked.
    m_pSettings->SetDefaultId(KCLkpBaseWndSettings::ms_clInvalidID);
    m_wnd.Detach();
    m_pSettings.reset();
}

bool TrackedWindow::WaitForNextWindow() {
    m_pSettings->CreateWndSetting(&m_wnd, m_lId, m_bPositionOnly, false, false);
    return m_layout.Handler().TrackNextWindow(m_pSettings.get());
}

bool TrackedWindow::TrackExisting(HWND hWnd) {
    // Bound first, so that the registration records the window's place below
    // its parent or owner.
    if (m_wnd.Attach(hWnd) == FALSE) {
        return false;
    }
    m_pSettings->CreateWndSetting(&m_wnd, m_lId, m_bPositionOnly, false, false);

    // Placed as at its creation: the creation parameters are made from the
    // window as it is, the object rewrites them, and the window is moved to
    // what they say (a maximised record posts the maximise instead).
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    const auto dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
    const bool bChild = (dwStyle & WS_CHILD) != 0;
    const HWND hParent = bChild ? GetParent(hWnd) : GetWindow(hWnd, GW_OWNER);
    POINT ptTopLeft{rc.left, rc.top};
    if (bChild && hParent != nullptr) {
        ScreenToClient(hParent, &ptTopLeft);
    }
    CREATESTRUCTW cs{};
    cs.hwndParent = hParent;
    cs.style = static_cast<LONG>(dwStyle);
    cs.dwExStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE));
    cs.x = ptTopLeft.x;
    cs.y = ptTopLeft.y;
    cs.cx = static_cast<int>(std::int64_t{rc.right} - rc.left);
    cs.cy = static_cast<int>(std::int64_t{rc.bottom} - rc.top);
    const CREATESTRUCTW before = cs;
    CBT_CREATEWNDW create{};
    create.lpcs = &cs;
    m_pSettings->OnCreateWindow(hWnd, &create);
    if (cs.x != before.x || cs.y != before.y || cs.cx != before.cx || cs.cy != before.cy) {
        SetWindowPos(hWnd, nullptr, cs.x, cs.y, cs.cx, cs.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GiveTitle();
    return true;
}

void TrackedWindow::Save() { m_pSettings->SaveWindowPosition(); }

void TrackedWindow::Stop(bool bSave) {
    if (bSave) {
        m_pSettings->Destroy();
    }
}

void TrackedWindow::GiveTitle() {
    const HWND hWnd = Handle();
    const std::u16string& strName = m_pSettings->GetSavedWndSetting()->m_strWindowName;
    if (m_bGiveTitle && hWnd != nullptr && !strName.empty()) {
        SetWindowTextW(hWnd, LkpAsWide(strName.c_str()));
    }
}

LRESULT TrackedWindow::BoundWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // By WM_CREATE the window has the title it was created with; the saved
    // one replaces it.
    if (message == WM_CREATE && result != -1) {
        m_owner.GiveTitle();
    }
    return result;
}

void TrackedWindow::BoundWnd::PostNcDestroy() {
    // The window is gone and was saved by the handler as it went; this
    // deletes the owner and this object with it.
    m_owner.m_layout.Drop(&m_owner);
}

TrackedWindow& NeedWindow(lkp_window* pHandle) {
    Need(pHandle, "window");
    TrackedWindow* pWindow = Lookup<TrackedWindow>(pHandle);
    if (pWindow == nullptr) {
        Fail(LKP_ERR_HANDLE,
             "not a tracked window (stopped already, its window destroyed, or never tracked)");
    }
    // A window's layout outlives it.
    const DWORD dwThread = pWindow->GetLayout().Thread();
    if (dwThread != GetCurrentThreadId()) {
        Fail(LKP_ERR_THREAD, "the window's layout belongs to thread " + std::to_string(dwThread) +
                                 ", not to this one (" + std::to_string(GetCurrentThreadId()) +
                                 ")");
    }
    return *pWindow;
}

}  // namespace Lkp::capi
