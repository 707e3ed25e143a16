// The columns a character takes on a terminal: two for the wide letters of
// East Asian scripts, none for combining marks, one otherwise and for any
// character whose width is unknown.
//
//   Gen::ColumnsOf(U'a') == 1;  Gen::ColumnsOf(U'\u4e2d') == 2;  Gen::ColumnsOf(U'\u0301') == 0;
//
// Linux asks the C library (wcwidth in the C.UTF-8 locale); Windows has no
// such call, and win32/columns.cpp carries the wide and combining ranges of
// Unicode's East Asian Width and general categories.
#pragma once

#include "../export.h"

namespace Gen {

LKP_API int ColumnsOf(char32_t cp);

}  // namespace Gen
