/*
 * Returns LKP_VERSION, so callers read the version through one exported function.
 */
#include "platform/version.h"

const char* LkpVersion() { return LKP_VERSION; }
