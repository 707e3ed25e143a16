/*
 * Writes JSON straight to a stream as the calls arrive, keeping only a stack of open brackets and
 * a flag for a pending key. Values, keys and opening brackets pass through BeforeValue, which
 * places commas and line breaks, so it has to run before a method's own output. UTF-8 input is
 * converted to UTF-16 first, because JsonQuote does the escaping on UTF-16 units.
 */
#include "tools/json_writer.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/gen/utf.h"

namespace lkptool {

namespace {

void AppendEscapedUnit(char16_t unit, std::string* out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out->append("\\u");
    out->push_back(kHex[(unit >> 12) & 0xF]);
    out->push_back(kHex[(unit >> 8) & 0xF]);
    out->push_back(kHex[(unit >> 4) & 0xF]);
    out->push_back(kHex[unit & 0xF]);
}

}  // namespace

std::string JsonQuote(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // `continue` moves on to the next unit of the text; only units without a short escape
        // reach the range tests below.
        switch (c) {
            case u'"':
                out.append("\\\"");
                continue;
            case u'\\':
                out.append("\\\\");
                continue;
            case u'\n':
                out.append("\\n");
                continue;
            case u'\r':
                out.append("\\r");
                continue;
            case u'\t':
                out.append("\\t");
                continue;
            case u'\b':
                out.append("\\b");
                continue;
            case u'\f':
                out.append("\\f");
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            AppendEscapedUnit(c, &out);
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (Gen::IsLeadSurrogate(c) && i + 1 < text.size() &&
                   Gen::IsTrailSurrogate(text[i + 1])) {
            // Both halves go in together to form one character, and ++i then skips the second:
            // D83D DE00 comes out as the four bytes F0 9F 98 80.
            Gen::AppendUtf16AsUtf8(text.substr(i, 2), &out);
            ++i;
        } else if (Gen::IsLeadSurrogate(c) || Gen::IsTrailSurrogate(c)) {
            AppendEscapedUnit(c, &out);
        } else {
            Gen::AppendUtf16AsUtf8(text.substr(i, 1), &out);
        }
    }
    out.push_back('"');
    return out;
}

JsonWriter::JsonWriter(std::ostream& out) : m_out(out) {}

void JsonWriter::NewLine() {
    m_out << '\n';
    for (std::size_t i = 0; i < m_levels.size(); ++i) m_out << "  ";
}

void JsonWriter::BeforeValue() {
    // Key() has already written the comma and indent and counted the member, so its value follows
    // on the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_levels.empty()) {
        Level& level = m_levels.back();
        // The first member finds count 0 and gets no comma; each later one puts a comma behind its
        // predecessor.
        if (level.count++ > 0) m_out << ',';
        NewLine();
    }
}

void JsonWriter::Open(char bracket, bool isObject) {
    // Must precede the push, so that the bracket is counted and indented as a member of the
    // enclosing level.
    BeforeValue();
    m_out << bracket;
    m_levels.push_back({isObject, 0});
}

void JsonWriter::Close(char bracket) {
    // Read before the pop, while the closing bracket is indented after it, at the outer depth. An
    // empty container stays on one line as {} or [].
    const bool hadMembers = !m_levels.empty() && m_levels.back().count > 0;
    if (!m_levels.empty()) m_levels.pop_back();
    if (hadMembers) NewLine();
    m_out << bracket;
}

JsonWriter& JsonWriter::BeginObject() {
    Open('{', true);
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Open('[', false);
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    m_out << JsonQuote(Gen::Utf8ToUtf16(name)) << ": ";
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::u16string_view text) {
    BeforeValue();
    m_out << JsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::Utf8String(std::string_view text) { return String(Gen::Utf8ToUtf16(text)); }

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    m_out << value;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    m_out << (value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    // Tested before BeforeValue because Null() calls it itself; a second call would add a stray
    // comma or line break.
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is always a point; it adds no
    // terminator, hence the explicit length.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.write(buffer, result.ptr - buffer);
    return *this;
}

// Not routed through Double: 0.1f is written as 0.1 here, but widened to double it would read
// 0.10000000149011612.
JsonWriter& JsonWriter::Float(float value) {
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.write(buffer, result.ptr - buffer);
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_out << "null";
    return *this;
}

void JsonWriter::Finish() { m_out << '\n'; }

}  // namespace lkptool
