// The demo application's settings class for its docked pane, the way an
// application derives its own window-settings class for a kind of window the
// library does not place itself. The record is a KCLkpDockedSavedSettings,
// whose values mean what this class says: the dock type is the side of the
// parent frame the pane is docked to, size 2 its width in pixels and size 1
// that width as a share of the frame's client width.
//
//   DockedPaneSettings settings(&handler);
//   settings.CreateWndSetting(&pane, KCLkpBaseWndSettings::HashID(u"Properties"), false, false,
//   false);
#pragma once

#include "core/base_wnd_settings.h"
#include "model/saved_settings.h"

class KCLkpLayoutkeepHandler;

namespace lkptool {

enum DockSide : std::int32_t { kDockLeft = 1, kDockRight = 2 };

class DockedPaneSettings : public KCLkpBaseWndSettings {
  public:
    explicit DockedPaneSettings(KCLkpLayoutkeepHandler* handler);
    ~DockedPaneSettings() override;

    // Docks the pane as its saved record says, along the full height of the
    // parent's client area; without a record the application's own
    // placement stands.
    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override;
    // Stores the side the pane is docked to and its width.
    void SaveWindowPosition() override;

    // The held record (a docked record from construction on).
    const KCLkpDockedSavedSettings& Held() const;
    // Whether the pane was docked from a saved record when it was created.
    bool PlacedFromRecord() const { return m_bPlacedFromRecord; }

  private:
    bool m_bPlacedFromRecord = false;
};

}  // namespace lkptool
