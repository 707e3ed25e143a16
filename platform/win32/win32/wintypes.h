// The Win32 base types on Windows: taken from <windows.h>, so LONG is long and
// WCHAR is wchar_t, with the widths the rest of the library relies on. Text
// stays UTF-16 code units: LkpAsUtf16 and LkpAsWide view the same units as
// char16_t or as WCHAR without copying.
//
//   std::u16string_view sv(LkpAsUtf16(pszFromCaller));   // no copy
//   SetWindowTextW(hWnd, LkpAsWide(str.c_str()));
#pragma once

#include <windows.h>

inline const char16_t* LkpAsUtf16(const WCHAR* p) { return reinterpret_cast<const char16_t*>(p); }
inline char16_t* LkpAsUtf16(WCHAR* p) { return reinterpret_cast<char16_t*>(p); }
inline const WCHAR* LkpAsWide(const char16_t* p) { return reinterpret_cast<const WCHAR*>(p); }
inline WCHAR* LkpAsWide(char16_t* p) { return reinterpret_cast<WCHAR*>(p); }

static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
static_assert(sizeof(WCHAR) == 2 && sizeof(RECT) == 16);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
