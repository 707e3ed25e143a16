// TrackedWindow: what an lkp_window stands for. One window of a layout, known
// by its handle only: a CWnd of the library's own bound to it (so that the
// handler's index, which goes from a handle to its CWnd, finds it) and the
// window-settings object that places and saves it.
//
//   auto pWindow = std::make_unique<TrackedWindow>(layout, lId, options);
//   pWindow->TrackExisting(hWnd);      // or WaitForNextWindow()
//
// When its window is destroyed (saved by the handler as it goes), the object
// asks its layout to delete it, which closes its handle. Used on the
// layout's thread only.
#pragma once

#include <memory>

#include "capi/handle_table.h"
#include "capi/layoutkeep.h"
#include "core/wnd_settings.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/winuser.h"
#include "platform/wintypes.h"

namespace Lkp::capi {

class Layout;

class TrackedWindow : public Object {
  public:
    // For lId, not registered yet: WaitForNextWindow or TrackExisting next.
    TrackedWindow(Layout& layout, LONG lId, const lkp_track_options& options);
    // Stops tracking without saving, leaving the window as it is.
    ~TrackedWindow() override;

    LONG Id() const { return m_lId; }
    Layout& GetLayout() const { return m_layout; }
    // Null while waiting to be created, and once the window is gone.
    HWND Handle() const { return m_wnd.m_hWnd; }
    KCLkpWndSettings& Settings() { return *m_pSettings; }

    // Registers and binds the next window created on this thread (false when
    // the handler refused the request).
    bool WaitForNextWindow();
    // Binds an existing window, registers and places it from the record at
    // once; false when another CWnd is bound to the window.
    bool TrackExisting(HWND hWnd);
    // Saves the window's state into the layout when it is in a valid place.
    void Save();
    // Saves (unless told not to), updates the default and unregisters.
    void Stop(bool bSave);

  private:
    // The library's CWnd for a window it did not create: tells its owner of
    // the window's creation and of its end.
    class BoundWnd : public CWnd {
      public:
        explicit BoundWnd(TrackedWindow& owner) : m_owner(owner) {}

      protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void PostNcDestroy() override;

      private:
        TrackedWindow& m_owner;
    };

    // The title saved with the held record, for LKP_TRACK_TITLE.
    void GiveTitle();

    Layout& m_layout;
    const LONG m_lId;
    const bool m_bPositionOnly;
    const bool m_bGiveTitle;
    BoundWnd m_wnd;  // before the settings, which are destroyed first
    std::unique_ptr<KCLkpWndSettings> m_pSettings;
};

// The tracked window of a handle, on its layout's thread; refused (Fail)
// otherwise.
TrackedWindow& NeedWindow(lkp_window* pHandle);

}  // namespace Lkp::capi
