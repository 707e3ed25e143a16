/*
 * Converts text between UTF-16, UTF-8 and wide strings. The two Append functions do the UTF-8
 * work: each copies the leading ASCII run in bulk, then takes the rest one code point at a time,
 * adding to what *out already holds. Malformed input does not stop a conversion: an unpaired
 * surrogate is carried through, in UTF-8 as a three-byte form, while other bad bytes become
 * U+FFFD.
 */
#include "platform/gen/utf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Gen {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the leading run of ASCII units/bytes, a machine word at a time,
// since settings text is almost always ASCII.
template <class Unit>
std::size_t AsciiPrefix(const Unit* p, std::size_t n) {
    constexpr std::size_t kPerWord = sizeof(std::uint64_t) / sizeof(Unit);
    // The bits that no ASCII unit has set: bit 7 of each byte, or bits 7 to 15 of each 16-bit
    // unit. The pattern repeats per unit, so byte order does not matter.
    constexpr std::uint64_t kHighBits =
        sizeof(Unit) == 1 ? 0x8080808080808080ull : 0xFF80FF80FF80FF80ull;
    std::size_t i = 0;
    for (; i + kPerWord <= n; i += kPerWord) {
        std::uint64_t word;
        // Copied, since p + i need not be aligned for a 64-bit read.
        std::memcpy(&word, p + i, sizeof word);
        // Some unit in this word is not ASCII; the loop below finds which, and also covers a tail
        // shorter than a word.
        if (word & kHighBits) break;
    }
    while (i < n && (p[i] & ~Unit{0x7F}) == 0) ++i;
    return i;
}

// Appends n ASCII units as the other unit type. Short runs, the common case
// (numbers, flags, names), go through a buffer on the stack and one append.
template <class From, class To>
void AppendNarrowed(const From* p, std::size_t n, std::basic_string<To>* out) {
    if (n <= 64) {
        To buf[64];
        for (std::size_t k = 0; k < n; ++k) buf[k] = static_cast<To>(p[k]);
        out->append(buf, n);
        return;
    }
    const std::size_t start = out->size();
    out->resize(start + n);
    To* dst = out->data() + start;
    for (std::size_t k = 0; k < n; ++k) dst[k] = static_cast<To>(p[k]);
}

void AppendCodePoint(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC0 | 0x03 = C3, then 0x80 | 0x29 = A9.
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Also the generalized form of an unpaired surrogate.
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendCodePoint16(char32_t cp, std::u16string* out) {
    if (cp < 0x10000) {
        out->push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200
        // give DE00.
        cp -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

void AppendUtf16AsUtf8(std::u16string_view text, std::string* out) {
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = AsciiPrefix(p, n);
    AppendNarrowed(p, i, out);
    if (i == n) return;
    // Three bytes per unit is the upper bound: a single unit takes at most three, and a surrogate
    // pair takes four for its two units.
    out->reserve(out->size() + (n - i) * 3);
    while (i < n) {
        const char16_t unit = p[i];
        if (unit < 0x80) {
            out->push_back(static_cast<char>(unit));
            ++i;
        } else if (Gen::IsLeadSurrogate(unit) && i + 1 < n && Gen::IsTrailSurrogate(p[i + 1])) {
            const char32_t cp = Gen::CodePointOf(unit, p[i + 1]);
            AppendCodePoint(cp, out);
            i += 2;
        } else {
            // Also reached by a surrogate without its partner: D800 goes out as ED A0 80.
            AppendCodePoint(unit, out);
            ++i;
        }
    }
}

void AppendUtf8AsUtf16(std::string_view bytes, std::u16string* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = AsciiPrefix(p, n);
    AppendNarrowed(p, i, out);
    if (i == n) return;
    // No sequence yields more units than it has bytes; the longest, four bytes, yields two.
    out->reserve(out->size() + (n - i));
    while (i < n) {
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            out->push_back(b0);
            ++i;
            continue;
        }
        // Number of continuation bytes and the allowed range of the first one.
        // ED admits A0..BF as well, so that a surrogate written in its
        // generalized form reads back as the same unit.
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        // C0 and C1 could only begin an overlong form of ASCII, so they end in the last branch, as
        // do stray continuation bytes and F5 to FF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            // A smaller second byte would spell a value below 0x800, which has a shorter form.
            if (b0 == 0xE0) lo = 0xA0;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would
            // pass U+10FFFF.
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out->push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int got = 0;
        for (; got < need; ++got, ++j) {
            if (j >= n) break;
            const unsigned char b = p[j];
            const unsigned char first_lo = got == 0 ? lo : 0x80;
            const unsigned char first_hi = got == 0 ? hi : 0xBF;
            if (b < first_lo || b > first_hi) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (got < need) {
            // One replacement for the maximal invalid subpart; the byte that
            // broke the sequence starts the next one.
            out->push_back(kReplacement);
            // For E2 82 41, the 41 stops the loop with got at 1: one U+FFFD stands for E2 82, and
            // 41 is read next as "A". j is at least i + 1, so the outer loop always advances.
            i = j;
            continue;
        }
        AppendCodePoint16(cp, out);
        i = j;
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf16AsUtf8(text, &out);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    AppendUtf8AsUtf16(bytes, &out);
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text) {
    if constexpr (sizeof(wchar_t) == 2) {
        // Windows: wide strings are UTF-16 already.
        return std::wstring(text.begin(), text.end());
    }
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (Gen::IsLeadSurrogate(unit) && i + 1 < text.size() &&
            Gen::IsTrailSurrogate(text[i + 1])) {
            // With a 32-bit wchar_t a pair becomes one element, so the result can be shorter than
            // the input.
            out.push_back(static_cast<wchar_t>(Gen::CodePointOf(unit, text[i + 1])));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
    if constexpr (sizeof(wchar_t) == 2) {
        return std::u16string(text.begin(), text.end());
    }
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        // Unsigned, so that a negative wchar_t turns into a large number and fails the same range
        // test.
        const auto cp = static_cast<std::uint32_t>(c);
        if (cp > 0x10FFFF) {
            out.push_back(kReplacement);
        } else {
            // A lone surrogate value passes through as one unit, which lets text from Utf16ToWide
            // convert back unchanged.
            AppendCodePoint16(cp, &out);
        }
    }
    return out;
}

}  // namespace Gen
