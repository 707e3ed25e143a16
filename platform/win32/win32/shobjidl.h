// COM and the shell's virtual desktop manager on Windows: the platform's own
// <objbase.h> and <shobjidl.h> (ole32, uuid). platform/win32/shobjidl.h
// states what the library relies on.
#pragma once

#include "../../wintypes.h"

#include <objbase.h>
#include <shobjidl.h>
