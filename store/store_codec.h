// The byte forms the redirected settings store shares between its file, its
// Read/Write overloads and the command-line tool: little-endian fields, and
// the values a number or a text is kept as (docs/store-file.md, "Values").
//
//   std::string bytes = Lkp::detail::NumberValue(7);                // 07 00 00 00
//   std::optional<DWORD> n = Lkp::detail::ReadNumberValue(bytes);  // 7
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace Lkp::detail {

// Appends the low nBytes bytes of n (at most 4), least significant first.
inline void PutLittleEndian(std::string* out, std::uint32_t n, std::size_t nBytes) {
    for (std::size_t i = 0; i < nBytes; ++i) {
        out->push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
}

// The number in the first nBytes bytes (at most 4) of `bytes`, least
// significant first. `bytes` must hold them.
inline std::uint32_t GetLittleEndian(std::string_view bytes, std::size_t nBytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < nBytes; ++i) {
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return n;
}

// The UTF-16 unit at unit index i of `bytes`, which must hold it.
inline char16_t GetUnit(std::string_view bytes, std::size_t i) {
    return static_cast<char16_t>(GetLittleEndian(bytes.substr(2 * i, 2), 2));
}

// A number value: the DWORD as 4 bytes.
inline std::string NumberValue(DWORD n) {
    std::string bytes;
    PutLittleEndian(&bytes, n, 4);
    return bytes;
}

// The number of a number value; nullopt unless the value is exactly 4 bytes.
inline std::optional<DWORD> ReadNumberValue(std::string_view bytes) {
    if (bytes.size() != 4) {
        return std::nullopt;
    }
    return static_cast<DWORD>(GetLittleEndian(bytes, 4));
}

// The size of the text value of a text of nUnits units.
constexpr std::size_t TextValueSize(std::size_t nUnits) { return 2 * (nUnits + 1); }

// A text value: the UTF-16 units, then a NUL unit.
inline std::string TextValue(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(TextValueSize(text.size()));
    for (char16_t unit : text) {
        PutLittleEndian(&bytes, unit, 2);
    }
    PutLittleEndian(&bytes, 0, 2);
    return bytes;
}

// The text of a text value: nullopt unless the value is an even number of
// bytes ending in a NUL unit. The text runs to the first NUL unit.
inline std::optional<std::u16string> ReadTextValue(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || GetUnit(bytes, bytes.size() / 2 - 1) != 0) {
        return std::nullopt;
    }
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size() / 2; ++i) {
        const char16_t unit = GetUnit(bytes, i);
        if (unit == u'\0') {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

}  // namespace Lkp::detail
