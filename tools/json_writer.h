// A small streaming JSON writer for the tool's --json output: pretty-printed
// with two-space indents, strings escaped per RFC 8259. Library text is UTF-16
// and goes out as UTF-8; an unpaired surrogate, which UTF-8 cannot carry, is
// written as its \uXXXX escape so no unit is lost.
//
//   JsonWriter json(std::cout);
//   json.BeginObject().Key("id").Int(-5).Key("name").String(u"Main").EndObject();
//
// The writer does not check the grammar beyond what it needs for commas and
// indents; callers pair Begin/End and give every object member a Key.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lkptool {

class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out);

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The member name for the next value of the enclosing object.
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::u16string_view text);
    // Text that should be UTF-8 (paths, messages); invalid bytes become U+FFFD.
    JsonWriter& Utf8String(std::string_view text);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Bool(bool value);
    // Shortest text that reads back to the same value; NaN and infinities,
    // which JSON cannot hold, are written as null.
    JsonWriter& Double(double value);
    JsonWriter& Float(float value);
    JsonWriter& Null();

    // Ends the document with a line break; call once, after the last End.
    void Finish();

  private:
    struct Level {
        bool isObject;
        int count;
    };
    void BeforeValue();
    void NewLine();
    void Open(char bracket, bool isObject);
    void Close(char bracket);

    std::ostream& m_out;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

// The JSON string literal (with its quotes) of a UTF-16 text.
std::string JsonQuote(std::u16string_view text);

}  // namespace lkptool
