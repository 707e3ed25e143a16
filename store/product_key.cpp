// The product key is matched by hand, as the expression
//   Software\\Karvex Information Technology\\[[:blank:]a-zA-Z]*\\[[:digit:].]*
// with the case-insensitive flag matched it with Boost.Regex: each unit is
// lowered by the platform's rules (Gen::RegexChars) and compared with the
// lowered text; a unit of the product name is one whose lowered form is a
// letter a to z or a blank, one of the version one whose lowered form is a
// digit or a dot. Both runs are greedy, and the name's run gives back units
// until a backslash follows it, as the expression's backtracking did. No
// expression is built and no regular-expression library is loaded.
#include "store/product_key.h"

#include <string_view>

#include "platform/gen/regex_chars.h"

namespace Lkp::detail {

namespace {

constexpr std::u16string_view kCompanyKey = u"Software\\Karvex Information Technology\\";

// The length of the match that starts at `pos`, or 0 when none does.
std::size_t MatchAt(std::u16string_view key, std::size_t pos, const Gen::RegexChars& chars) {
    if (key.size() - pos < kCompanyKey.size() + 1) {
        return 0;  // the company's key and at least the name's backslash
    }
    for (std::size_t i = 0; i < kCompanyKey.size(); ++i) {
        if (chars.Lower(key[pos + i]) != chars.Lower(kCompanyKey[i])) {
            return 0;
        }
    }
    const char16_t backslash = chars.Lower(u'\\');
    const std::size_t nameStart = pos + kCompanyKey.size();
    std::size_t nameEnd = nameStart;
    while (nameEnd < key.size()) {
        const char16_t c = chars.Lower(key[nameEnd]);
        if (!((c >= u'a' && c <= u'z') || chars.IsBlank(c))) {
            break;
        }
        ++nameEnd;
    }
    // The longest run of the name that a backslash follows.
    std::size_t slash = nameEnd;
    while (slash >= key.size() || chars.Lower(key[slash]) != backslash) {
        if (slash == nameStart) {
            return 0;
        }
        --slash;
    }
    std::size_t end = slash + 1;
    while (end < key.size()) {
        const char16_t c = chars.Lower(key[end]);
        if (c != chars.Lower(u'.') && !chars.IsDigit(c)) {
            break;
        }
        ++end;
    }
    return end - pos;
}

}  // namespace

std::u16string RewriteProductKey(const std::u16string& key) {
    const Gen::RegexChars& chars = Gen::RegexChars::Get();
    const char16_t first = chars.Lower(kCompanyKey.front());
    std::u16string out;
    std::size_t copied = 0;  // key[0, copied) is in out
    for (std::size_t pos = 0; pos < key.size();) {
        const std::size_t n = chars.Lower(key[pos]) == first ? MatchAt(key, pos, chars) : 0;
        if (n == 0) {
            ++pos;
            continue;
        }
        out.append(key, copied, pos - copied);
        out.append(kVirtualRoot);
        pos += n;
        copied = pos;
    }
    if (copied == 0) {
        return key;
    }
    out.append(key, copied, std::u16string::npos);
    return out;
}

}  // namespace Lkp::detail
