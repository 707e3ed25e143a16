// Marks the classes and functions that the shared library exports. Everything
// else is built with hidden visibility.
#pragma once

#if defined(_WIN32)
// The DLL exports, everything else imports; the static layer libraries are
// built as part of the DLL (LKP_BUILDING_DLL).
#if defined(LKP_BUILDING_DLL)
#define LKP_API __declspec(dllexport)
#else
#define LKP_API __declspec(dllimport)
#endif
#else
#define LKP_API __attribute__((visibility("default")))
#endif
