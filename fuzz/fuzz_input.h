// Takes values from a fuzz input front to back, for targets that build their
// data from the input instead of parsing it. Past the end every value is 0, so
// any input, even an empty one, decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzinput {

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }

    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float FloatBits() {
        const std::uint32_t bits = U32();
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // One UTF-16 unit, weighted towards the units that text handling gets wrong:
    // a selector below 0x80 is that ASCII unit (NUL, controls, <, &, " and
    // quotes included), 0x80..0xBF one of a list of awkward units (unpaired
    // surrogates, non-characters, the byte order mark, line separators), and
    // above that the next two bytes as a raw unit.
    char16_t Unit() {
        static constexpr char16_t kAwkward[] = {
            0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00, 0xFFFE, 0xFFFF, 0xFEFF, 0xFFFD,
            0x0085, 0x2028, 0x2029, 0x00A0, 0x00E9, 0x00C9, 0x3000, 0x0130, 0x0131, 0x212A,
        };
        const std::uint8_t s = Byte();
        if (s < 0x80) {
            return static_cast<char16_t>(s);
        }
        if (s < 0xC0) {
            return kAwkward[(s - 0x80) % (sizeof kAwkward / sizeof kAwkward[0])];
        }
        return static_cast<char16_t>(U16());
    }

    // Text of at most nMax units; its length comes first.
    std::u16string Text(std::size_t nMax) {
        const std::size_t n = Byte() % (nMax + 1);
        std::u16string s;
        s.reserve(n);
        for (std::size_t i = 0; i < n && !Empty(); ++i) {
            s.push_back(Unit());
        }
        return s;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace fuzzinput
