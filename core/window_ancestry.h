// WindowAncestry: for each window, how many registered windows lie below it
// (its child windows at any depth, the windows it owns and theirs), as their
// parents and owners were when those windows were created or registered. A
// window that has none below it cannot take a registered window with it when
// it is destroyed, so the handler can skip the walk over the windows below:
// the destruction of a window no registered window depends on (a tooltip, a
// menu) then costs one lookup, whatever the number of windows or registered
// objects.
//
//   ancestry.Record(pSettings, cs.hwndParent);        // at its window's creation
//   if (ancestry.HasRegisteredBelow(hWnd)) { /* walk the windows below hWnd */ }
//
// A window given another parent or owner after its creation (SetParent) is
// counted under the old ones until it is recorded again.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "../platform/win32/winuser.h"
#include "pointer_set.h"

class KCLkpBaseWndSettings;

// The window whose destruction takes hWnd along: the window it lies in (its
// parent), or for a top-level window its owner; null when there is none.
HWND WindowAbove(HWND hWnd);
// Whether hWnd lies below hAncestor through WindowAbove, at any depth.
bool IsWindowBelow(HWND hWnd, HWND hAncestor);

class WindowAncestry {
  public:
    // Counts pSettings's window below hParentOrOwner and every window above
    // that (parents of child windows, owners of the others), replacing what
    // was recorded for pSettings before. A null handle records nothing.
    void Record(const KCLkpBaseWndSettings* pSettings, HWND hParentOrOwner);
    // Forgets what was recorded for pSettings.
    void Drop(const KCLkpBaseWndSettings* pSettings);
    // Allocates nothing; inline, as every window's destruction asks.
    bool HasRegisteredBelow(HWND hWnd) const { return m_setBelow.Contains(hWnd); }
    void Clear();

  private:
    std::unordered_map<HWND, std::size_t> m_mapBelow;
    // The windows of m_mapBelow (perhaps more after a failed allocation,
    // which only costs a walk that finds nothing).
    PointerSet m_setBelow;
    std::unordered_map<const KCLkpBaseWndSettings*, std::vector<HWND>> m_mapChains;
};
