// Conversions between values and their UTF-16 text, as stored in settings
// files. Text made by convert2str of a type reads back to the same value.
//
//   std::u16string text = Gen::convert2str(LONG{1920});  // u"1920"
//   LONG value = 0; Gen::convert(text, &value);          // value == 1920
//
// Formats: integers in plain decimal ("-1"), flags "true"/"false" (reading
// also takes "1"/"0"), doubles in the shortest text that reads back to the
// same double. Reading trims surrounding XML whitespace, rejects trailing
// garbage and out-of-range numbers, and on failure returns false and leaves
// *value unchanged. No locale and no streams are involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../export.h"
#include "../wintypes.h"

namespace Gen {

template <class T>
bool convert(const std::u16string& text, T* value);

template <>
LKP_API bool convert<LONG>(const std::u16string& text, LONG* value);
template <>
LKP_API bool convert<double>(const std::u16string& text, double* value);
template <>
LKP_API bool convert<bool>(const std::u16string& text, bool* value);
namespace detail {
LKP_API bool ReadLong(std::string_view text, LONG* value);
LKP_API bool ReadBool(std::string_view text, bool* value);

// The texts this library writes, read in line: up to nine digits, perhaps
// after a minus, and nothing else (no blank to trim, nothing that could
// overflow). False, with *value unchanged, for any other text.
inline bool ReadShortLong(std::string_view text, LONG* value) {
    const std::size_t n = text.size();
    const bool negative = n != 0 && text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    if (n <= first || n - first > 9) return false;
    std::uint32_t magnitude = 0;
    for (std::size_t i = first; i < n; ++i) {
        const unsigned d = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (d > 9) return false;
        magnitude = magnitude * 10 + d;
    }
    *value = negative ? -static_cast<LONG>(magnitude) : static_cast<LONG>(magnitude);
    return true;
}
}  // namespace detail

// The same readers on UTF-8 text (as an XML file holds it), with the same
// rules and results as on that text in UTF-16.
inline bool convert(std::string_view text, LONG* value) {
    return detail::ReadShortLong(text, value) || detail::ReadLong(text, value);
}
LKP_API bool convert(std::string_view text, double* value);
inline bool convert(std::string_view text, bool* value) {
    if (text == "true" || text == "false") {
        *value = text.size() == 4;
        return true;
    }
    return detail::ReadBool(text, value);
}
// Copies the text as it stands; never fails.
template <>
LKP_API bool convert<std::u16string>(const std::u16string& text, std::u16string* value);

LKP_API std::u16string convert2str(LONG value);
LKP_API std::u16string convert2str(double value);
LKP_API std::u16string convert2str(bool value);
LKP_API std::u16string convert2str(const std::u16string& value);

// Key text as the store file keeps it: the same units, so the result is as long
// as the argument and convert2str gives it back.
LKP_API std::u16string convert2kstringw(const std::u16string& value);

}  // namespace Gen
