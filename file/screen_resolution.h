// The primary screen's size in pixels, as a settings file records it.
// 0 and 0 mean that no resolution was read.
//
//   Lkp::ScreenResolution res = strategy.ReadResolution();
//   bool bKnown = res.m_lX != 0 || res.m_lY != 0;
#pragma once

#include "../platform/wintypes.h"

namespace Lkp {

struct ScreenResolution {
    LONG m_lX = 0;  // width
    LONG m_lY = 0;  // height
};

}  // namespace Lkp
