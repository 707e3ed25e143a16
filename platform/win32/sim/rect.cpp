// Rectangle arithmetic with the Windows rules: a rectangle is half-open
// (right and bottom are outside it) and empty when it has no width or no
// height. Moved and inflated edges saturate at the 32-bit limits rather than
// overflow, since the rectangles may come from files.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>

#include "platform/win32/desktop_state.h"
#include "platform/win32/winuser.h"

using win32sim::detail::Add;
using win32sim::detail::Sub;

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (lprc == nullptr) return FALSE;
    *lprc = {xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (lprcDst == nullptr || lprcSrc == nullptr) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) return FALSE;
    lprc->left = Sub(lprc->left, dx);
    lprc->top = Sub(lprc->top, dy);
    lprc->right = Add(lprc->right, dx);
    lprc->bottom = Add(lprc->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) return FALSE;
    *lprc = win32sim::detail::Offset(*lprc, dx, dy);
    return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc) {
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr) return FALSE;
    if (lprcSrc1 == nullptr || lprcSrc2 == nullptr) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    const RECT rc = {
        std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
        std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    if (IsRectEmpty(&rc)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = rc;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr) return FALSE;
    const bool bEmpty1 = IsRectEmpty(lprcSrc1), bEmpty2 = IsRectEmpty(lprcSrc2);
    if (bEmpty1 && bEmpty2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    if (bEmpty1) return CopyRect(lprcDst, lprcSrc2);
    if (bEmpty2) return CopyRect(lprcDst, lprcSrc1);
    *lprcDst = {std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                std::max(lprcSrc1->right, lprcSrc2->right),
                std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    return TRUE;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
    return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
           pt.y < lprc->bottom;
}

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
    return lprc1 != nullptr && lprc2 != nullptr && *lprc1 == *lprc2;
}
