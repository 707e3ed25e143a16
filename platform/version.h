// The library's version text, as "major.minor.patch".
#pragma once

#include "platform/export.h"

LKP_API const char* LkpVersion();
