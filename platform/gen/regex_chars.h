// The character rules of the platform's regular expressions, for a match that
// gives the answers Boost.Regex gave with its default traits and the
// case-insensitive flag: on Linux those of the C++ classic locale (the global
// locale when the library is loaded), on Windows those of the user's default
// locale through the Win32 calls the traits make (LCMapStringW,
// GetStringTypeExW). The product key is matched this way
// (store/product_key.cpp); nothing else needs it.
//
//   const Gen::RegexChars& chars = Gen::RegexChars::Get();
//   if (chars.Lower(unit) == chars.Lower(u'S')) { ... }
//
// A unit is looked at on its own, also a surrogate, as the Windows build's
// expression saw them. On Linux it saw code points, but there no unit and no
// code point from 0x80 on lowers to another or is a blank or a digit, so
// units give the same answers.
#pragma once

#include <cstdint>

namespace Gen {

class RegexChars {
  public:
    // Made on first use (the Windows answers take a few hundred calls).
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
    // The platform's answers (posix/regex_chars.cpp, win32/regex_chars.cpp).
    static char16_t LowerBeyondAscii(char16_t unit);
    static bool IsBlankBeyondAscii(char16_t unit);
    static bool IsDigitBeyondAscii(char16_t unit);

    static constexpr char16_t kAscii = 0x80;
    static constexpr std::uint8_t kBlank = 1, kDigit = 2;
    char16_t m_aLower[kAscii];
    std::uint8_t m_aClasses[kAscii];
};

}  // namespace Gen
