// Case-insensitive comparison of UTF-16 text, folding each unit with the
// global locale's ctype<wchar_t> facet. Equality and the store's hash fold
// alike (both with tolower), which a hash map keyed on folded text needs.
//
//   kstringutil::equal_icase(u"Software\\Karvex", u"SOFTWARE\\karvex");  // true
//   kstringutil::CaseFolder fold; char16_t c = fold.Lower(u'A');                  // u'a'
#pragma once

#include <locale>
#include <string>

#include "../export.h"
#include "../wintypes.h"

namespace kstringutil {

// Folds single UTF-16 units. Construct one per operation: it takes the global
// locale as it is at construction (std::locale()) and looks its facet up once.
// A unit that the facet maps outside 0..0xFFFF is left unchanged.
class LKP_API CaseFolder {
  public:
    CaseFolder();

    char16_t Lower(char16_t unit) const {
        const wchar_t folded = m_pCtype->tolower(static_cast<wchar_t>(unit));
        return InRange(folded) ? static_cast<char16_t>(folded) : unit;
    }
    char16_t Upper(char16_t unit) const {
        const wchar_t folded = m_pCtype->toupper(static_cast<wchar_t>(unit));
        return InRange(folded) ? static_cast<char16_t>(folded) : unit;
    }

  private:
    // Through a 64-bit number, since wchar_t is signed 32 bits on Linux and an
    // unsigned 16-bit UTF-16 unit on Windows (where every result is in range).
    static bool InRange(wchar_t unit) {
        const auto value = static_cast<long long>(unit);
        return value >= 0 && value <= 0xFFFF;
    }

    std::locale m_locale;
    const std::ctype<wchar_t>* m_pCtype;
};

// True when a and b have the same length and every unit pair folds (tolower)
// to the same unit.
LKP_API bool equal_icase(const std::u16string& a, const std::u16string& b);

}  // namespace kstringutil
