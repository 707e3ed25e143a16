// Numbers as the tool reads them from the command line and shows them: window
// ids in signed decimal with their 32-bit hex form (files store the signed
// number, developers often know the hex), and rectangles with their size.
//
//   IdText(-2)                     // "-2 (0xFFFFFFFE)"
//   ParseUlong("0x10").value()     // 16
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace lkptool {

// A 32-bit unsigned number in decimal or with a 0x prefix in hex; no sign, no
// blanks, no trailing characters. Nothing when the text is not such a number
// or the value does not fit.
std::optional<ULONG> ParseUlong(std::string_view text);

// A signed 32-bit number in decimal, with an optional leading minus.
std::optional<LONG> ParseLong(std::string_view text);

// "0x" and eight upper-case hex digits.
std::string HexText(ULONG value);

// "-2 (0xFFFFFFFE)".
std::string IdText(LONG id);

// "(10, 20)-(410, 320), 400 x 300"; the size is computed without overflow.
std::string RectText(const RECT& rect);

// "1920 x 1080 at (0, 0), 150 %": a monitor's size, place and scale (96 dpi
// is 100 %).
std::string MonitorText(const RECT& rect, UINT dpi);
// "150 %" for 144 dpi.
std::string ScaleText(UINT dpi);

// right - left and bottom - top in 64 bits, so extreme rectangles cannot overflow.
long long RectWidth(const RECT& rect);
long long RectHeight(const RECT& rect);

}  // namespace lkptool
