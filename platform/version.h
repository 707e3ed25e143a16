// The library's version text, as "major.minor.patch".
#pragma once

#include "export.h"

LKP_API const char* LkpVersion();
