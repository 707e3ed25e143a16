// KCLkpMonitorAwareWndSettings: window settings for top-level windows that
// remember where they were on each arrangement of monitors, as users of
// multi-monitor desks expect:
// - a window maximised on a second monitor reopens maximised there, and
//   un-maximising gives the user's normal rectangle back;
// - a window minimised at exit keeps its normal place;
// - a saved place that lies on no work area is fitted onto the nearest
//   monitor (the one it was on when it is still there) instead of (100, 100),
//   and the original place is kept while the user leaves the window there, so
//   it comes back when its monitor is plugged in again;
// - each arrangement of monitors (their rectangles and scales) keeps its own
//   place, the most recent eight;
// - a window reopening on a monitor of another scale keeps its size as the
//   user saw it, moved (and only if need be sized) back inside the work area
//   when the scaled rectangle would reach beyond it.
//
//   KCLkpMonitorAwareWndSettings settings;
//   settings.CreateWndSetting(&frame, KCLkpBaseWndSettings::HashID(u"Main"), false, false, false);
//
// Its records are KCLkpMonitorPlacedSettings (model/monitor_placement.h). A
// record without placements (a file written through KCLkpWndSettings) places
// the window exactly as KCLkpWndSettings does. Child windows are placed and
// saved as KCLkpWndSettings does.
#pragma once

#include <optional>

#include "../model/monitor_placement.h"
#include "../platform/export.h"
#include "../platform/win32/winuser.h"
#include "../platform/wintypes.h"
#include "wnd_settings.h"

class KCLkpLayoutkeepHandler;

class LKP_API KCLkpMonitorAwareWndSettings : public KCLkpWndSettings {
  public:
    explicit KCLkpMonitorAwareWndSettings(KCLkpLayoutkeepHandler* pHandler = nullptr);
    // Saves (with this class's rules) and unregisters the window if still registered.
    ~KCLkpMonitorAwareWndSettings() override;

    void SaveWindowPosition() override;
    void InitWindowPos(HWND hWnd, CREATESTRUCTW* pCs) override;

    // The monitors of the desk now, as an arrangement key.
    static Lkp::Arrangement CurrentArrangement();
    // Where a saved placement opens on the current desk: the rectangle to
    // create the window at (screen coordinates) and whether it is then
    // maximised. `bFitted` tells whether it had to be moved, resized or scaled.
    struct Opening {
        RECT rcNormal;
        bool bMaximized;
        bool bFitted;
    };
    static Opening PlaceOnDesk(const Lkp::Placement& place);

  private:
    // Set when InitWindowPos moved, resized or scaled the saved place: the
    // normal rectangle and maximised state the window was given. While the
    // window still has them at saving, the original place is kept.
    std::optional<Opening> m_fitted;
};
