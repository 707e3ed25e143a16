// The rewrite of the product's versioned registry key onto the store's
// virtual root, shared by the key normalisation and the upgrade of old store
// files. Internal to the store: not exported.
//
//   RewriteProductKey(u"Software\\Karvex Information Technology\\Product\\17.0\\Pane\\");
//   // == u"HKEY_KARVEX_VIRTUAL_STORE\\Pane\\"
#pragma once

#include <string>
#include <string_view>

namespace Lkp::detail {

// The virtual root.
inline constexpr std::u16string_view kVirtualRoot = u"HKEY_KARVEX_VIRTUAL_STORE";

// Replaces every non-overlapping match of "Software\Karvex Information
// Technology\<blanks and letters>\<digits and dots>" (ignoring case), found
// from the left, by the virtual root, and keeps every other unit as it is,
// unpaired surrogates included. Blanks, letters, digits and case are the
// platform's regular-expression rules (platform/gen/regex_chars.h).
std::u16string RewriteProductKey(const std::u16string& key);

}  // namespace Lkp::detail
