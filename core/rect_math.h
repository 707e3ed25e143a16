// Rectangle arithmetic of the window-settings classes. Saved rectangles come
// from files and may hold any 32-bit values, so sums and differences are taken
// in 64 bits and saturated back to the range of LONG instead of wrapping.
//
//   const std::int64_t cx = Lkp::detail::Width64(rc);        // never overflows
//   rc.right = Lkp::detail::Saturate(std::int64_t{rc.left} + cx);
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/wintypes.h"

namespace Lkp::detail {

inline LONG Saturate(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}
inline std::int64_t Width64(const RECT& rc) { return std::int64_t{rc.right} - rc.left; }
inline std::int64_t Height64(const RECT& rc) { return std::int64_t{rc.bottom} - rc.top; }

}  // namespace Lkp::detail
