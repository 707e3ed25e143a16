#include "platform/gen/string_util.h"

namespace kstringutil {

// The facet belongs to the locale, so m_locale is declared, and thus set, before the pointer and
// keeps the facet alive.
CaseFolder::CaseFolder() : m_locale(), m_pCtype(&std::use_facet<std::ctype<wchar_t>>(m_locale)) {}

bool equal_icase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (i == a.size()) return true;
    // Built only once two units differ, so identical texts cost no locale lookup.
    const CaseFolder fold;
    for (; i < a.size(); ++i) {
        if (a[i] != b[i] && fold.Lower(a[i]) != fold.Lower(b[i])) return false;
    }
    return true;
}

}  // namespace kstringutil
