// The Win32 base types on Windows: taken from <windows.h>, so LONG is long and
// WCHAR is wchar_t, with the widths the rest of the library relies on. Text
// stays UTF-16 code units: LkpAsUtf16 and LkpAsWide view the same units as
// char16_t or as WCHAR without copying.
//
//   std::u16string_view sv(LkpAsUtf16(pszFromCaller));   // no copy
//   SetWindowTextW(hWnd, LkpAsWide(str.c_str()));
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

constexpr bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

inline const char16_t* LkpAsUtf16(const WCHAR* p) { return reinterpret_cast<const char16_t*>(p); }
inline char16_t* LkpAsUtf16(WCHAR* p) { return reinterpret_cast<char16_t*>(p); }
inline const WCHAR* LkpAsWide(const char16_t* p) { return reinterpret_cast<const WCHAR*>(p); }
inline WCHAR* LkpAsWide(char16_t* p) { return reinterpret_cast<WCHAR*>(p); }

static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
static_assert(sizeof(WCHAR) == 2 && sizeof(RECT) == 16);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
