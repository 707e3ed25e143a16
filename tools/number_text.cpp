/*
 * Converts between numbers and the text the tool reads and prints. The parsers accept a text only
 * when all of it is a number in range, and the formatters build on one another, so ids, sizes and
 * scales look the same wherever they are used.
 */
#include "tools/number_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace lkptool {

std::optional<ULONG> ParseUlong(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short to count as a prefix; it is read as decimal, stops at the x and is
    // refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Checked after the prefix is gone, so "0x" alone followed by a sign, as in "0x-1", is refused
    // too.
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    // 64 bits wide so that 4294967296 parses and is then refused by the range check.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<ULONG>(value);
}

std::optional<LONG> ParseLong(std::string_view text) {
    if (text.empty() || text[0] == '+') return std::nullopt;
    LONG value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Hex is refused here: "0x10" reads as 0 and stops at the x, short of the end.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string HexText(ULONG value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

std::string IdText(LONG id) {
    std::string text = std::to_string(id);
    text.append(" (").append(HexText(static_cast<ULONG>(id))).append(")");
    return text;
}

// One side is widened before the subtraction; in 32 bits, -2147483648 to 2147483647 would
// overflow.
long long RectWidth(const RECT& rect) { return static_cast<long long>(rect.right) - rect.left; }
long long RectHeight(const RECT& rect) { return static_cast<long long>(rect.bottom) - rect.top; }

std::string RectText(const RECT& rect) {
    std::string text = "(";
    text.append(std::to_string(rect.left)).append(", ").append(std::to_string(rect.top));
    text.append(")-(").append(std::to_string(rect.right)).append(", ");
    text.append(std::to_string(rect.bottom)).append("), ").append(std::to_string(RectWidth(rect)));
    text.append(" x ").append(std::to_string(RectHeight(rect)));
    return text;
}

// Adding 48, half the divisor, rounds to nearest: 110 dpi gives 11048 / 96 = 115, not 114.
std::string ScaleText(UINT dpi) {
    // Whole per cent, rounded: 120 dpi is 125 %, 168 dpi 175 %.
    return std::to_string((static_cast<unsigned long long>(dpi) * 100 + 48) / 96) + " %";
}

std::string MonitorText(const RECT& rect, UINT dpi) {
    return std::to_string(RectWidth(rect)) + " x " + std::to_string(RectHeight(rect)) + " at (" +
           std::to_string(rect.left) + ", " + std::to_string(rect.top) + "), " + ScaleText(dpi);
}

}  // namespace lkptool
