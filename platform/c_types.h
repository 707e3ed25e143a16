/*
 * c_types.h: what the C interface (<layoutkeep/layoutkeep.h>) takes from the
 * platform: its export macro and the types of text units, windows and
 * rectangles. C99 and C++; defines nothing without the LKP_ prefix.
 *
 *   #include "platform/c_types.h"
 *   LKP_CAPI lkp_status lkp_track_window(lkp_layout* layout, lkp_hwnd hwnd, ...);
 */
#ifndef LKP_PLATFORM_C_TYPES_H
#define LKP_PLATFORM_C_TYPES_H

#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#endif

/* Exported from the library, imported by everyone else. */
#if defined(_WIN32)
#if defined(LKP_BUILDING_DLL)
#define LKP_CAPI __declspec(dllexport)
#else
#define LKP_CAPI __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define LKP_CAPI __attribute__((visibility("default")))
#else
#define LKP_CAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Platform types. On Windows a window is an HWND and a rectangle a RECT, from
 * <windows.h>. On Linux the library runs on its simulated desktop, whose
 * HWND is struct HWND__* and whose RECT has the same four 32-bit fields.
 */
#if defined(_WIN32)
typedef wchar_t lkp_char16;
typedef HWND lkp_hwnd;
typedef RECT lkp_rect;
#else
#if defined(__cplusplus)
typedef char16_t lkp_char16;
#else
typedef uint_least16_t lkp_char16;
#endif
struct HWND__;
typedef struct HWND__* lkp_hwnd;
typedef struct lkp_rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} lkp_rect;
#endif

#ifdef __cplusplus
}
#endif

#endif /* LKP_PLATFORM_C_TYPES_H */
