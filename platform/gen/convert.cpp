#include "platform/gen/convert.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace Gen {
namespace {

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trim(const std::u16string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsXmlSpace(text[b])) ++b;
    while (e > b && IsXmlSpace(text[e - 1])) --e;
    return std::u16string_view(text).substr(b, e - b);
}

std::u16string FromAscii(const char* begin, const char* end) {
    return std::u16string(begin, end);  // ASCII widens unit by unit
}

}  // namespace

template <>
bool convert<LONG>(const std::u16string& text, LONG* value) {
    const std::u16string_view t = Trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size()) return false;
    while (i + 1 < t.size() && t[i] == u'0') ++i;  // leading zeros
    // Past ten digits nothing fits; the magnitude is checked against the limit
    // of the sign, so LONG's minimum reads too.
    if (t.size() - i > 10) return false;
    std::uint64_t magnitude = 0;
    for (; i < t.size(); ++i) {
        const unsigned d = static_cast<unsigned>(t[i]) - u'0';
        if (d > 9) return false;
        magnitude = magnitude * 10 + d;
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (magnitude > limit) return false;
    *value = negative ? static_cast<LONG>(-static_cast<std::int64_t>(magnitude))
                      : static_cast<LONG>(magnitude);
    return true;
}

template <>
bool convert<double>(const std::u16string& text, double* value) {
    const std::u16string_view t = Trim(text);
    // Long enough for any text we write and for generous hand-written ones.
    char buf[128];
    if (t.empty() || t.size() > sizeof buf) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] > 0x7F) return false;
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

template <>
bool convert<bool>(const std::u16string& text, bool* value) {
    const std::u16string_view t = Trim(text);
    if (t == u"true" || t == u"1") {
        *value = true;
    } else if (t == u"false" || t == u"0") {
        *value = false;
    } else {
        return false;
    }
    return true;
}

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
