/*
 * Writes JSON into a string stream and judges the text by reading it back: two of the tests parse
 * what JsonWriter wrote and compare values, so layout does not matter there, while the quoting
 * test compares exact text from JsonQuote. Each object member needs Key directly before its value,
 * and Finish comes before the text is read.
 */
#include "tools/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "tool_test_support.h"

namespace lkptool {
namespace {

using testing::ParseJson;

TEST(JsonWriter, NestedDocumentParsesBackWithEveryValue) {
    std::ostringstream text;
    JsonWriter json(text);
    json.BeginObject();
    json.Key("id").Int(-2147483648LL);
    json.Key("name").String(u"Fen\u00eatre \"main\"\\");
    json.Key("maximized").Bool(true);
    // 0.25 is exact in binary, so the float can be compared as a double without rounding.
    json.Key("size").Float(0.25f);
    json.Key("nothing").Null();
    json.Key("empty").BeginArray().EndArray();
    json.Key("windows").BeginArray();
    json.BeginObject().Key("left").Int(-1280).EndObject();
    json.BeginObject().Key("left").Int(7).EndObject();
    json.EndArray();
    json.EndObject();
    json.Finish();

    const auto tree = ParseJson(text.str());
    EXPECT_EQ(tree.get<long long>("id"), -2147483648LL);
    EXPECT_EQ(tree.get<std::string>("name"), "Fen\xc3\xaatre \"main\"\\");
    EXPECT_EQ(tree.get<bool>("maximized"), true);
    EXPECT_EQ(tree.get<double>("size"), 0.25);
    std::vector<int> lefts;
    for (const auto& item : tree.get_child("windows"))
        lefts.push_back(item.second.get<int>("left"));
    EXPECT_EQ(lefts, (std::vector<int>{-1280, 7}));
    EXPECT_TRUE(tree.get_child("empty").empty());
}

TEST(JsonWriter, QuotesEveryKindOfUnit) {
    struct Case {
        std::u16string text;
        std::string json;
    };
    // Quotes, backslashes and control characters are escaped; other valid text stays raw UTF-8, so
    // an escape for é would fail.
    const Case cases[] = {
        {u"plain", "\"plain\""},
        {u"a\"b\\c", "\"a\\\"b\\\\c\""},
        {u"line\nbreak\ttab", "\"line\\nbreak\\ttab\""},
        {std::u16string(1, u'\x01'), "\"\\u0001\""},
        {u"\u00e9", "\"\xc3\xa9\""},
        {u"\U0001F600", "\"\xf0\x9f\x98\x80\""},
        // UTF-8 cannot carry an unpaired surrogate; the escape keeps the unit.
        {std::u16string(1, char16_t{0xD800}), "\"\\ud800\""},
        {std::u16string{char16_t{0xDC00}, u'x'}, "\"\\udc00x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonQuote(c.text), c.json);
}

TEST(JsonWriter, NonFiniteNumbersBecomeNull) {
    std::ostringstream text;
    JsonWriter json(text);
    json.BeginArray()
        .Double(std::numeric_limits<double>::quiet_NaN())
        .Float(std::numeric_limits<float>::infinity())
        .Double(1e300)
        .EndArray();
    json.Finish();
    // The array is wrapped in an object to give it a name to look up. The property tree keeps
    // values as text, so null arrives as the string "null".
    const auto tree = ParseJson("{\"a\":" + text.str() + "}");
    std::vector<std::string> values;
    for (const auto& item : tree.get_child("a")) values.push_back(item.second.data());
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], "null");
    EXPECT_EQ(values[1], "null");
    // Parsing the digits must give the same double back.
    EXPECT_EQ(std::stod(values[2]), 1e300);
}

}  // namespace
}  // namespace lkptool
