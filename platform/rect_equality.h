// == for RECT and POINT on Windows, for the library's own sources, tools and
// tests: there the structures are <windows.h>'s, and the installed headers
// define no operators on them, which a program may have given its own. On
// Linux the library's structures compare themselves (platform/wintypes.h).
// Not a public header.
//
//   #include "platform/rect_equality.h"
//   if (rc == RECT{0, 0, 0, 0}) { ... }
#pragma once

#include "wintypes.h"

#if defined(_WIN32)
constexpr bool operator==(const RECT& a, const RECT& b) { return Lkp::SameRect(a, b); }
constexpr bool operator==(const POINT& a, const POINT& b) { return Lkp::SamePoint(a, b); }
#endif
