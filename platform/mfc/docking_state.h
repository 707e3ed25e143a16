// A stand-in of the framework's docking-manager state saving: what the
// framework does with its settings store when it saves or restores the
// layout of docking panes. Each save and load makes its stores through
// CSettingsStoreSP, one per key, so whichever store class the application
// selected serves them.
//
//   SaveDockingState(u"Software\\Karvex Information
//   Technology\\Product\\1.0\\Workspace\\DockingManager-128", layout); DockingLayout restored;
//   LoadDockingState(sameProfilePath, &restored);
//
// Under the profile key: "PaneCount" (DWORD) and "DockingPaneAndPaneDividers"
// (binary: the pane ids and docked flags). Under "<profile>\Pane-<id>" for
// each pane: "Rect" (rectangle), "Title" (text), "Docked" (int).
#pragma once

#include <string>
#include <vector>

#include "../export.h"
#include "../wintypes.h"
#include "crect.h"

struct DockingPane {
    UINT id = 0;
    CRect rect;
    bool docked = false;
    std::u16string title;

    friend bool operator==(const DockingPane&, const DockingPane&) = default;
};

struct DockingLayout {
    std::vector<DockingPane> panes;

    friend bool operator==(const DockingLayout&, const DockingLayout&) = default;
};

// TRUE when every key and value was written.
LKP_API BOOL SaveDockingState(LPCWSTR profilePath, const DockingLayout& layout);
// TRUE when the whole layout was read; *layout is changed only then.
LKP_API BOOL LoadDockingState(LPCWSTR profilePath, DockingLayout* layout);
