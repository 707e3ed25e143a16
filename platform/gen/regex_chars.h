// The character rules of the regular expressions the library used, for a
// match that gives the answers Boost.Regex gave with its default traits and
// the case-insensitive flag: those of the C++ classic locale (the global
// locale when the library is loaded), as the runtime of each build has them.
// The product key is matched this way (store/product_key.cpp); nothing else
// needs it.
//
//   const Gen::RegexChars& chars = Gen::RegexChars::Get();
//   if (chars.Lower(unit) == chars.Lower(u'S')) { ... }
//
// A unit is looked at on its own, also a surrogate, as the Windows build's
// expression saw them (wchar_t is a UTF-16 unit there). On Linux it saw code
// points, but there no unit and no code point from 0x80 on lowers to another
// or is a blank or a digit, so units give the same answers.
#pragma once

#include <cstdint>

namespace Gen {

class RegexChars {
  public:
    // Made on first use.
    static const RegexChars& Get();

    // The unit as it is compared when case is ignored.
    char16_t Lower(char16_t unit) const {
        return unit < kAscii ? m_aLower[unit] : LowerBeyondAscii(unit);
    }
    // The classes [[:blank:]] and [[:digit:]], asked of a lowered unit as the
    // expression's sets do.
    bool IsBlank(char16_t unit) const {
        return unit < kAscii ? (m_aClasses[unit] & kBlank) != 0 : IsBlankBeyondAscii(unit);
    }
    bool IsDigit(char16_t unit) const {
        return unit < kAscii ? (m_aClasses[unit] & kDigit) != 0 : IsDigitBeyondAscii(unit);
    }

  private:
    RegexChars();
    // The locale's answers for the units the table does not hold.
    static char16_t LowerBeyondAscii(char16_t unit);
    static bool IsBlankBeyondAscii(char16_t unit);
    static bool IsDigitBeyondAscii(char16_t unit);

    static constexpr char16_t kAscii = 0x80;
    static constexpr std::uint8_t kBlank = 1, kDigit = 2;
    char16_t m_aLower[kAscii];
    std::uint8_t m_aClasses[kAscii];
};

}  // namespace Gen
