// Which windows keep their rectangle in their parent's client coordinates:
// the one rule the window-settings classes share for placing and saving a
// window relative to its parent.
//
//   if (Lkp::detail::KeepsParentClientCoordinates(cs.style, cs.hwndParent)) { /* relative */ }
#pragma once

#include "platform/win32/winuser.h"

namespace Lkp::detail {

// A child window (WS_CHILD, not WS_POPUP) with a parent. Every other window,
// an owned overlapped or popup window among them (whose hParent is its
// owner), keeps screen coordinates.
inline bool KeepsParentClientCoordinates(DWORD dwStyle, HWND hParent) {
    return hParent != nullptr && (dwStyle & WS_CHILD) != 0 && (dwStyle & WS_POPUP) == 0;
}

}  // namespace Lkp::detail
