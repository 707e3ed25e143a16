// Conversion between UTF-16 (the library's text) and UTF-8 (XML files, the
// console) and between UTF-16 and wide strings (wchar_t is 32-bit here). This
// is the one place where text changes encoding.
//
//   std::string bytes = Gen::Utf16ToUtf8(u"Fenêtre");
//   std::u16string text = Gen::Utf8ToUtf16(bytes);  // == u"Fenêtre"
//
// Round trips are lossless for everything the library writes: an unpaired
// surrogate is written as its 3-byte generalized UTF-8 form (WTF-8) and read
// back as the same unit. Invalid UTF-8 from outside decodes to U+FFFD for each
// maximal invalid subpart and never reads past the input.
#pragma once

#include <string>
#include <string_view>

#include "../export.h"

namespace Gen {

// The two halves of a surrogate pair.
constexpr bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// The code point of a lead and a trail surrogate.
constexpr char32_t CodePointOf(char16_t lead, char16_t trail) {
    return 0x10000 + ((char32_t{lead} - 0xD800) << 10) + (char32_t{trail} - 0xDC00);
}

LKP_API std::string Utf16ToUtf8(std::u16string_view text);
LKP_API std::u16string Utf8ToUtf16(std::string_view bytes);

// Appending forms, for callers that reuse a buffer.
LKP_API void AppendUtf16AsUtf8(std::u16string_view text, std::string* out);
LKP_API void AppendUtf8AsUtf16(std::string_view bytes, std::u16string* out);

// Surrogate pairs become code points and back; an unpaired surrogate keeps its
// value as a wchar_t so that the round trip gives the same units.
LKP_API std::wstring Utf16ToWide(std::u16string_view text);
LKP_API std::u16string WideToUtf16(std::wstring_view text);

}  // namespace Gen
