// The byte forms of store values that the store, its file and the tool share:
// which bytes read as a number or a text, and that writing gives them back.
#include "store/store_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

TEST(StoreCodec, NumberIsFourLittleEndianBytes) {
    EXPECT_EQ(Lkp::detail::NumberValue(0x01020304), "\x04\x03\x02\x01"s);
    EXPECT_EQ(Lkp::detail::ReadNumberValue("\x04\x03\x02\x01"s), DWORD{0x01020304});
    EXPECT_EQ(Lkp::detail::ReadNumberValue("\xFF\xFF\xFF\xFF"s), DWORD{0xFFFFFFFF});
    EXPECT_EQ(Lkp::detail::ReadNumberValue("\x01\x02\x03"s), std::nullopt);
    EXPECT_EQ(Lkp::detail::ReadNumberValue("\x01\x02\x03\x04\x05"s), std::nullopt);
}

TEST(StoreCodec, TextIsItsUnitsAndANulUnit) {
    const std::string bytes = Lkp::detail::TextValue(u"A\u00E9\U0001F600");
    EXPECT_EQ(bytes, "A\0\xE9\0\x3D\xD8\x00\xDE\0\0"s);
    EXPECT_EQ(bytes.size(), Lkp::detail::TextValueSize(4));
    EXPECT_EQ(Lkp::detail::ReadTextValue(bytes), std::u16string(u"A\u00E9\U0001F600"));
    EXPECT_EQ(Lkp::detail::ReadTextValue(Lkp::detail::TextValue(u"")), std::u16string());
}

TEST(StoreCodec, TextValueMustBeEvenAndEndInANulUnit) {
    struct Case {
        std::string bytes;
        std::optional<std::u16string> text;
    };
    const Case cases[] = {
        {""s, std::nullopt},          {"\0"s, std::nullopt}, {"A\0B"s, std::nullopt},  // odd length
        {"A\0B\0"s, std::nullopt},     // no NUL unit at the end
        {"A\0\0\x01"s, std::nullopt},  // last unit 0x0100, not NUL
        {"A\0\0\0B\0\0\0"s, u"A"s},    // the text runs to the first NUL unit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lkp::detail::ReadTextValue(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(StoreCodec, LittleEndianFieldsOfEachWidth) {
    std::string out;
    Lkp::detail::PutLittleEndian(&out, 0xA1B2C3D4, 4);
    Lkp::detail::PutLittleEndian(&out, 0xA1B2C3D4, 2);
    Lkp::detail::PutLittleEndian(&out, 0xA1B2C3D4, 1);
    EXPECT_EQ(out, "\xD4\xC3\xB2\xA1\xD4\xC3\xD4"s);
    EXPECT_EQ(Lkp::detail::GetLittleEndian(out, 4), 0xA1B2C3D4U);
    EXPECT_EQ(Lkp::detail::GetLittleEndian(out.substr(4), 2), 0xC3D4U);
    EXPECT_EQ(Lkp::detail::GetUnit(out, 1), u'\xA1B2');
}

}  // namespace
