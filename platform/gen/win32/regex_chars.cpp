// Windows: the user's default locale through the calls Boost.Regex's Win32
// traits made, one unit at a time: LCMapStringW with LCMAP_LOWERCASE (a unit
// that does not map stays), and the CT_CTYPE1 classes of GetStringTypeExW
// (C1_BLANK, C1_DIGIT).
#include "platform/gen/regex_chars.h"

#include "platform/wintypes.h"

namespace Gen {
namespace {

LCID Locale() {
    static const LCID s_lcid = GetUserDefaultLCID();
    return s_lcid;
}

char16_t LowerOf(char16_t unit) {
    const auto c = static_cast<wchar_t>(unit);
    wchar_t lower = c;
    return LCMapStringW(Locale(), LCMAP_LOWERCASE, &c, 1, &lower, 1) == 0
               ? unit
               : static_cast<char16_t>(lower);
}

bool HasType(char16_t unit, WORD type) {
    const auto c = static_cast<wchar_t>(unit);
    WORD types = 0;
    return GetStringTypeExW(Locale(), CT_CTYPE1, &c, 1, &types) != FALSE && (types & type) != 0;
}

}  // namespace

RegexChars::RegexChars() {
    for (char16_t c = 0; c < kAscii; ++c) {
        m_aLower[c] = LowerOf(c);
        m_aClasses[c] = static_cast<std::uint8_t>((HasType(c, C1_BLANK) ? kBlank : 0) |
                                                  (HasType(c, C1_DIGIT) ? kDigit : 0));
    }
}

const RegexChars& RegexChars::Get() {
    static const RegexChars s_chars;
    return s_chars;
}

char16_t RegexChars::LowerBeyondAscii(char16_t unit) { return LowerOf(unit); }
bool RegexChars::IsBlankBeyondAscii(char16_t unit) { return HasType(unit, C1_BLANK); }
bool RegexChars::IsDigitBeyondAscii(char16_t unit) { return HasType(unit, C1_DIGIT); }

}  // namespace Gen
