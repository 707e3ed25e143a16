// Readable failure messages for RECT and POINT in GoogleTest assertions.
#pragma once

#include <ostream>

#include "platform/wintypes.h"

inline void PrintTo(const RECT& rc, std::ostream* os) {
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

inline void PrintTo(const POINT& pt, std::ostream* os) {
    *os << "(" << pt.x << ", " << pt.y << ")";
}
