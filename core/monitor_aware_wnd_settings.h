// KCLkpMonitorAwareWndSettings: window settings for top-level windows that
// remember where they were on each arrangement of monitors, as users of
// multi-monitor desks expect, and come back exactly there:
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
//   when the scaled rectangle would reach beyond it; it is created on its
//   monitor, so it needs no WM_DPICHANGED;
// - saving and reopening a window the user leaves alone gives it the same
//   rectangle every time, whatever edge the taskbar is on, whatever the scale,
//   with or without the invisible resize border of Windows 10 and 11;
// - a window snapped to a half or a quarter of its monitor reopens there, its
//   rectangle from before the snap kept as its normal one;
// - places the system gives windows while monitors come and go, or flap, are
//   not saved over the user's (a place the user chooses meanwhile is);
// - a window reopens on the virtual desktop it was on, where that still exists;
// - a window closed fullscreen saves its place from before fullscreen, and
//   reopens there, or fullscreen when the application asks for that.
//
//   KCLkpMonitorAwareWndSettings settings;
//   settings.CreateWndSetting(&frame, KCLkpBaseWndSettings::HashID(u"Main"), false, false, false);
//
// Its records are KCLkpMonitorPlacedSettings (model/monitor_placement.h). A
// record without placements (a file written through KCLkpWndSettings) places
// the window exactly as KCLkpWndSettings does. Child windows are placed and
// saved as KCLkpWndSettings does. An object is made and destroyed on the
// thread that creates and destroys its window.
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

    // Whether a window saved fullscreen reopens covering the monitor it was
    // fullscreen on (true) or at its place from before fullscreen (false, the
    // default). Fullscreen is the application's own state: a window reopened
    // so is given its fullscreen style by the application, which
    // OpenedFromFullscreen tells; a window saved while fullscreen keeps its
    // place from before (call SaveWindowPosition before going fullscreen so
    // that a move made just before counts).
    void SetReopenFullscreen(bool bReopen) { m_bReopenFullscreen = bReopen; }
    bool GetReopenFullscreen() const { return m_bReopenFullscreen; }
    // Whether the place the window opened from was saved fullscreen, and its
    // place from before fullscreen as it opens on this desk (a window
    // rectangle in screen coordinates); false when it was not.
    bool OpenedFromFullscreen() const;
    bool GetPlaceBeforeFullscreen(RECT* pRect) const;

    // The monitors of the desk now, as an arrangement key.
    static Lkp::Arrangement CurrentArrangement();
    // Where a saved placement opens on the current desk (screen coordinates,
    // window rectangles): its normal rectangle, whether it is then
    // maximised, where it opens instead when it was snapped, whether it was
    // fullscreen, the monitor it opens on and the visible-frame inset at that
    // monitor's scale. `bFitted` tells whether it had to be moved, resized or
    // scaled.
    struct Opening {
        RECT rcNormal = {0, 0, 0, 0};
        bool bMaximized = false;
        bool bFitted = false;
        std::optional<RECT> rcArranged = std::nullopt;
        bool bFullscreen = false;
        RECT rcMonitor = {0, 0, 0, 0};
        RECT rcInset = {0, 0, 0, 0};
    };
    static Opening PlaceOnDesk(const Lkp::Placement& place);

  private:
    // What InitWindowPos gave the window: the place it took (as saved),
    // where it opens on this desk, the rectangle it was created at and
    // whether it was then maximised or covers its monitor. While the window
    // still has them at saving, and no place of the user's was saved since,
    // the user has not moved it.
    struct Opened {
        Lkp::Placement place;
        Opening opening;
        RECT rcCreated;
        bool bMaximized;
        bool bFullscreen;
        bool bSuperseded = false;  // a place of the user's was saved since
    };
    std::optional<Opened> m_opened;
    bool m_bReopenFullscreen = false;
};
