// Win32 base types with their Windows widths, for code written against the
// Windows API. On Windows `long` is 32 bits and `wchar_t` is a UTF-16 unit;
// on Linux neither holds, so the library uses these names wherever a width or
// a text unit matters: LONG is always 32 bits and WCHAR is always a UTF-16 unit.
//
//   LONG lId = -1;                    // a window id, as on Windows
//   std::u16string strName = u"Main"; // UTF-16 text, as a Windows wide string
#pragma once

#if defined(_WIN32)
// Windows: the types are the platform's own (LONG is long, WCHAR is wchar_t,
// both of the widths fixed below), so the exported interface takes what a
// Win32 or MFC caller has.
#include "win32/win32/wintypes.h"
#else

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = std::int32_t;
using WCHAR = char16_t;

// A UTF-16 literal of the platform's WCHAR (L"..." on Windows).
#define TEXT(quote) u##quote

using LPBYTE = BYTE*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;

// Pointer-sized message parameters, as on 64-bit Windows.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Opaque handles.
struct HWND__;
using HWND = HWND__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMENU = struct HMENU__*;
using HHOOK = struct HHOOK__*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;

    // The library's own structure here, so it may compare itself (found by
    // argument-dependent lookup only).
    friend constexpr bool operator==(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x;
    LONG y;

    friend constexpr bool operator==(const POINT& a, const POINT& b) {
        return a.x == b.x && a.y == b.y;
    }
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};

// The same UTF-16 units viewed as char16_t or as WCHAR; on Windows WCHAR is
// wchar_t and these cast without copying (platform/win32/win32/wintypes.h).
inline const char16_t* LkpAsUtf16(const WCHAR* p) { return p; }
inline char16_t* LkpAsUtf16(WCHAR* p) { return p; }
inline const WCHAR* LkpAsWide(const char16_t* p) { return p; }
inline WCHAR* LkpAsWide(char16_t* p) { return p; }

static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
static_assert(sizeof(WCHAR) == 2 && sizeof(RECT) == 16);

#endif

// Equality of the two structures by name, on both platforms. On Windows they
// are <windows.h>'s, for which a public header defines no operators (the
// including program may have its own); platform/rect_equality.h gives the
// library's own code == there.
namespace Lkp {
constexpr bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
}  // namespace Lkp
