// The Desktop Window Manager on Windows: the platform's own <dwmapi.h>, for
// its names and values only; the library loads DwmGetWindowAttribute from
// dwmapi.dll itself. platform/win32/dwmapi.h states what it relies on.
#pragma once

#include "../../wintypes.h"

#include <dwmapi.h>
