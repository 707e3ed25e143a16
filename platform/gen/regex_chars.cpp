// The C++ classic locale's wide-character rules, which Boost.Regex's default
// traits used on both builds (its C++-locale traits, also with mingw-w64):
// case by ctype<wchar_t>::tolower, [[:digit:]] by its digit class and
// [[:blank:]] as a space that does not end a line. The classic locale of
// glibc knows ASCII only (space, tab and vertical tab are the blanks); that
// of the Windows runtime knows Unicode's spaces and digits.
#include "platform/gen/regex_chars.h"

#include <cstdint>
#include <locale>

namespace Gen {
namespace {

const std::ctype<wchar_t>& Classic() {
    return std::use_facet<std::ctype<wchar_t>>(std::locale::classic());
}

bool EndsALine(wchar_t c) {
    return c == L'\n' || c == L'\r' || c == L'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char16_t LowerOf(char16_t unit) {
    const auto lower = static_cast<std::uint32_t>(Classic().tolower(static_cast<wchar_t>(unit)));
    return lower < 0x10000 ? static_cast<char16_t>(lower) : unit;
}

bool BlankOf(char16_t unit) {
    const auto c = static_cast<wchar_t>(unit);
    return Classic().is(std::ctype_base::space, c) && !EndsALine(c);
}

bool DigitOf(char16_t unit) {
    return Classic().is(std::ctype_base::digit, static_cast<wchar_t>(unit));
}

}  // namespace

RegexChars::RegexChars() {
    for (char16_t c = 0; c < kAscii; ++c) {
        m_aLower[c] = LowerOf(c);
        m_aClasses[c] =
            static_cast<std::uint8_t>((BlankOf(c) ? kBlank : 0) | (DigitOf(c) ? kDigit : 0));
    }
}

const RegexChars& RegexChars::Get() {
    static const RegexChars s_chars;
    return s_chars;
}

char16_t RegexChars::LowerBeyondAscii(char16_t unit) { return LowerOf(unit); }
bool RegexChars::IsBlankBeyondAscii(char16_t unit) { return BlankOf(unit); }
bool RegexChars::IsDigitBeyondAscii(char16_t unit) { return DigitOf(unit); }

}  // namespace Gen
