#include "platform/gen/convert.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Gen {
namespace {

// The readers work on the text's units, so the UTF-16 and the UTF-8 forms of
// one text give the same result: every unit outside ASCII fails them.
template <class Char>
bool IsXmlSpace(Char c) {
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
}

template <class Char>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsXmlSpace(text[b])) ++b;
    while (e > b && IsXmlSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::u16string FromAscii(const char* begin, const char* end) {
    return std::u16string(begin, end);  // ASCII widens unit by unit
}

template <class Char>
unsigned Unit(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

template <class Char>
bool ReadLong(std::basic_string_view<Char> text, LONG* value) {
    const std::basic_string_view<Char> t = Trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == Char('-') || t[i] == Char('+'))) {
        negative = t[i] == Char('-');
        ++i;
    }
    if (i == t.size()) return false;
    while (i + 1 < t.size() && t[i] == Char('0')) ++i;  // leading zeros
    // Past ten digits nothing fits; the magnitude is checked against the limit
    // of the sign, so LONG's minimum reads too.
    if (t.size() - i > 10) return false;
    std::uint64_t magnitude = 0;
    for (; i < t.size(); ++i) {
        const unsigned d = Unit(t[i]) - '0';
        if (d > 9) return false;
        magnitude = magnitude * 10 + d;
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (magnitude > limit) return false;
    *value = negative ? static_cast<LONG>(-static_cast<std::int64_t>(magnitude))
                      : static_cast<LONG>(magnitude);
    return true;
}

template <class Char>
bool ReadDouble(std::basic_string_view<Char> text, double* value) {
    const std::basic_string_view<Char> t = Trim(text);
    // Long enough for any text we write and for generous hand-written ones.
    char buf[128];
    if (t.empty() || t.size() > sizeof buf) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (Unit(t[i]) > 0x7F) return false;
        buf[i] = static_cast<char>(t[i]);
    }
    const char* begin = buf;
    const char* end = buf + t.size();
    if (*begin == '+') ++begin;  // from_chars takes no plus sign
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    if (ec != std::errc() || ptr != end) return false;
    *value = parsed;
    return true;
}

template <class Char>
bool ReadBool(std::basic_string_view<Char> text, bool* value) {
    const std::basic_string_view<Char> t = Trim(text);
    const auto is = [&t](const char* word) {
        std::size_t n = 0;
        for (; word[n] != '\0'; ++n) {
            if (n == t.size() || Unit(t[n]) != static_cast<unsigned char>(word[n])) return false;
        }
        return n == t.size();
    };
    if (is("true") || is("1")) {
        *value = true;
    } else if (is("false") || is("0")) {
        *value = false;
    } else {
        return false;
    }
    return true;
}

}  // namespace

template <>
bool convert<LONG>(const std::u16string& text, LONG* value) {
    return ReadLong(std::u16string_view(text), value);
}

template <>
bool convert<double>(const std::u16string& text, double* value) {
    return ReadDouble(std::u16string_view(text), value);
}

template <>
bool convert<bool>(const std::u16string& text, bool* value) {
    return ReadBool(std::u16string_view(text), value);
}

namespace detail {
bool ReadLong(std::string_view text, LONG* value) { return Gen::ReadLong(text, value); }
bool ReadBool(std::string_view text, bool* value) { return Gen::ReadBool(text, value); }
}  // namespace detail

bool convert(std::string_view text, double* value) { return ReadDouble(text, value); }

template <>
bool convert<std::u16string>(const std::u16string& text, std::u16string* value) {
    *value = text;
    return true;
}

std::u16string convert2str(LONG value) {
    char buf[16];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;  // 16 bytes always hold a 32-bit number
    return FromAscii(buf, ptr);
}

std::u16string convert2str(double value) {
    // Shortest text that reads back to the same double.
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;  // 64 bytes hold any shortest form
    return FromAscii(buf, ptr);
}

std::u16string convert2str(bool value) { return value ? u"true" : u"false"; }

std::u16string convert2str(const std::u16string& value) { return value; }

std::u16string convert2kstringw(const std::u16string& value) { return value; }

}  // namespace Gen
