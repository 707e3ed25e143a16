// A path's name as text units, and back, without loss: on Windows the path's
// own UTF-16 units; on Linux one unit per byte, since names there are bytes in
// no promised encoding (decoding them as UTF-8 would turn a byte that is not
// UTF-8 into U+FFFD). Code that only splits at the ASCII separators and the
// dot may work on these units on both.
//
//   std::u16string units = Gen::PathUnits(path);   // split, append ...
//   std::filesystem::path again = Gen::PathFromUnits(units);
#pragma once

#include <filesystem>
#include <string>

#include "../export.h"

namespace Gen {

LKP_API std::u16string PathUnits(const std::filesystem::path& path);
LKP_API std::filesystem::path PathFromUnits(const std::u16string& units);

}  // namespace Gen
