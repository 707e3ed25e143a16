#include "store/product_key.h"

#include <boost/regex.hpp>

#include "platform/gen/utf.h"

namespace Lkp::detail {

const std::u16string g_strVirtualRoot = u"HKEY_KARVEX_VIRTUAL_STORE";

namespace {

// Each path separator is an escaped backslash in the expression.
constexpr wchar_t kProductKeyExpression[] =
    L"Software\\\\Karvex Information Technology\\\\[[:blank:]a-zA-Z]*\\\\[[:digit:].]*";
static_assert(sizeof kProductKeyExpression / sizeof(wchar_t) - 1 == 74);

const boost::wregex g_rxProductKey(kProductKeyExpression, boost::regex::perl | boost::regex::icase);

// The replacement holds no format characters, so it is inserted literally.
const std::wstring g_strVirtualRootWide = Gen::Utf16ToWide(g_strVirtualRoot);

}  // namespace

std::u16string RewriteProductKey(const std::u16string& key) {
    // The expression runs on wide text (wchar_t is 32-bit here): surrogate
    // pairs become one character and come back as the same two units.
    const std::wstring wide = Gen::Utf16ToWide(key);
    return Gen::WideToUtf16(boost::regex_replace(wide, g_rxProductKey, g_strVirtualRootWide));
}

}  // namespace Lkp::detail
