// Layout: what an lkp_layout stands for. A handler of its own (hearing only
// of the windows of the thread that made it), the settings it holds, and the
// windows it tracks for the C interface.
//
//   Layout& layout = NeedLayout(pHandle);          // refuses other threads
//   layout.Handler().ReadSettingsFileResult(path);
//
// A layout and its tracked windows are used only on the layout's thread, so
// nothing here is locked.
#pragma once

#include <memory>
#include <vector>

#include "capi/handle_table.h"
#include "capi/layoutkeep.h"
#include "core/layoutkeep_handler.h"
#include "platform/win32/winuser.h"
#include "platform/wintypes.h"

namespace Lkp::capi {

class TrackedWindow;

class Layout : public Object {
  public:
    Layout();
    // Stops tracking every window unsaved; nothing is written.
    ~Layout() override;

    KCLkpLayoutkeepHandler& Handler() { return m_handler; }
    DWORD Thread() const { return m_dwThread; }

    // The tracked window of an id (waiting or bound), or of a window; null
    // when there is none.
    TrackedWindow* FindTracked(LONG lId) const;
    TrackedWindow* FindTracked(HWND hWnd) const;
    TrackedWindow& Adopt(std::unique_ptr<TrackedWindow> pWindow);
    // Deletes the tracked window (whose handle is closed with it).
    void Drop(const TrackedWindow* pWindow);

  private:
    const DWORD m_dwThread;
    KCLkpLayoutkeepHandler m_handler;
    std::vector<std::unique_ptr<TrackedWindow>> m_vecTracked;
};

// The layout of a handle, on its own thread; refused (Fail) otherwise.
Layout& NeedLayout(lkp_layout* pHandle);

}  // namespace Lkp::capi
