// CRect: a RECT with the framework's constructors and size helpers. The
// settings store reads and writes it as one binary value.
//
//   CRect rc(10, 20, 110, 220);
//   pStore->Write(u"Rect", rc);     // rc.Width() == 100
#pragma once

#include "../wintypes.h"

class CRect : public RECT {
  public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}  // NOLINT: implicit as in the framework
    CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    SIZE Size() const { return SIZE{Width(), Height()}; }
    POINT TopLeft() const { return POINT{left, top}; }
    POINT BottomRight() const { return POINT{right, bottom}; }
    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

    void SetRect(LONG l, LONG t, LONG r, LONG b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(LONG x, LONG y) {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }

    // As the framework's: a member, so that RECT itself gets no operator.
    bool operator==(const RECT& rc) const { return Lkp::SameRect(*this, rc); }

    operator LPRECT() { return this; }         // NOLINT: implicit as in the framework
    operator LPCRECT() const { return this; }  // NOLINT
};
