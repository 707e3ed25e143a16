// The Win32 user-interface calls of the library on Windows: the platform's own
// <windows.h>, <shellapi.h> (SHAppBarMessage) and <shellscalingapi.h>
// (GetDpiForMonitor). platform/win32/winuser.h
// states what the library relies on from them; platform/README.md lists where
// Wine, on which the Windows build is tested, answers otherwise.
#pragma once

#include "../../wintypes.h"

#include <shellapi.h>
#include <shellscalingapi.h>
