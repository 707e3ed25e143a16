// KCLkpWndSettings: window settings for windows placed by a rectangle — frames,
// dialogs and other top-level windows, and child windows, whose rectangle is
// kept relative to the parent's client area. It places the window when it is
// created (saved place and size, or maximised), saves its rectangle, title and
// maximised state when it is saved, and only while the window is in a valid
// place: on a monitor's work area less a taskbar-thickness margin, or, for a
// child window, overlapping its parent's client area.
//
//   KCLkpWndSettings settings;
//   settings.CreateWndSetting(&frame, KCLkpBaseWndSettings::HashID(u"Main"), false, false, false);
//
// The held record is always a PersWndSetting. Coordinates in it are screen
// coordinates for a popup or a window without parent, parent-client
// coordinates for any other window with a parent.
#pragma once

#include "../model/saved_settings.h"
#include "../platform/export.h"
#include "../platform/win32/winuser.h"
#include "../platform/wintypes.h"
#include "base_wnd_settings.h"

class KCLkpLayoutkeepHandler;

class LKP_API KCLkpWndSettings : public KCLkpBaseWndSettings {
  public:
    explicit KCLkpWndSettings(KCLkpLayoutkeepHandler* pHandler = nullptr);
    // Saves and unregisters the window if still registered (Destroy()).
    ~KCLkpWndSettings() override;

    // Places the window from the record of its own id, else of its default id,
    // else from a cascaded copy of the record one below the default id; with
    // none of them the window is created where the application asked.
    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override;
    // Stores rectangle, title and maximised state under the window's id, and
    // takes them as the held record, when the window exists and is in a valid
    // place; otherwise nothing changes.
    void SaveWindowPosition() override;
    // Writes the held placement into pCs, or posts SC_MAXIMIZE and leaves pCs
    // alone for a maximised record. An invalid position falls back to
    // (100, 100) with the saved size.
    virtual void InitWindowPos(HWND hWnd, CREATESTRUCTW* pCs);

    // The next window of a numbered family: when the map holds a record under
    // lId - 1, stores under lId a copy of it moved 30 pixels down and right
    // (pulled back inside the primary screen; a maximised record unchanged),
    // creating or replacing the entry, and returns true. Otherwise false.
    bool CascadeAndCreateNew(LONG lId);

    // The held record, or null if it is not a PersWndSetting.
    const PersWndSetting* GetOwnSavedWndSetting() const;
    // Whether rec would put the window hWnd (this object's window, or null) in
    // a valid place. A maximised record is always valid.
    bool HasValidPosition(HWND hWnd, const PersWndSetting& rec) const;
    // Whether the held record is a real placement in a valid place.
    bool HasValidSavedPosition() const;
    // Moves the existing window to the held rectangle (the current size with
    // SavePositonOnly()) and sends it WM_MOVE, when the held placement is real
    // and valid; otherwise nothing. A minimised or maximised window stays so
    // and is restored to that rectangle later.
    void MoveToSavedPosition();
    // Shifts the held rectangle when it is a real placement; the map is not
    // changed.
    void OffsetPos(const POINT& pt);

  private:
    // Whether a screen rectangle overlaps the work area of the monitor it is
    // on, less the taskbar's thickness on every side, by at least one pixel.
    static bool HasValidRect(const RECT& rc);
    // The position check of creation: the parent's client area for a window
    // that will be a non-popup child of hwndParent, else the monitors.
    static bool HasValidCreatePosition(const CREATESTRUCTW& cs, const RECT& rc);
    // Takes over rec (when it is a window record) and places the window.
    void PlaceFrom(const KCLkpBaseSavedSettings& rec, HWND hWnd, CREATESTRUCTW* pCs);
};
