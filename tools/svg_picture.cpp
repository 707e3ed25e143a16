/*
 * Builds an SVG document as text. Each Add call appends finished markup to one body string, so the
 * order of calls is the painting order, while style rules collect in a second string. Nothing is
 * scaled on the way: shapes keep their desktop coordinates, and Render derives the view box from
 * the area as it stands at that moment. Include may therefore be called after the shapes it makes
 * room for. BeginGroup and EndGroup share a counter of open groups that sets the indentation and
 * tells Render how many closing tags to add.
 */
#include "tools/svg_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/gen/utf.h"

namespace lkptool {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Number(double value) {
    // One decimal is plenty for a picture and keeps the file readable.
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

// The ranges above 0xFFFF match only when the caller has joined a surrogate pair into one code
// point first. U+303F is left out because it is a half-width space in the middle of a wide block.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// Counts columns, then scales them: at size 10, "ab" gives 2 * 0.62 * 10 = 12.4, and so does a
// single wide letter. An unpaired surrogate falls in none of the wide ranges and counts as one
// column.
double MonospaceTextWidth(std::u16string_view text, double size) {
    // DejaVu Sans Mono advances 0.602 em; a little more covers fall-back fonts.
    constexpr double kAdvance = 0.62;
    double columns = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (Gen::IsLeadSurrogate(text[i]) && i + 1 < text.size() &&
            Gen::IsTrailSurrogate(text[i + 1])) {
            c = Gen::CodePointOf(text[i], text[i + 1]);
            ++i;
        }
        columns += IsWide(c) ? 2 : 1;
    }
    return columns * kAdvance * size;
}

// Works in two passes. The first runs on UTF-16 units, where lone surrogates can still be told
// from pairs, and replaces what XML cannot hold. The second runs on UTF-8 bytes, which is sound
// because the five escaped characters are ASCII and their byte values never occur inside a
// multi-byte sequence.
std::string XmlEscape(std::u16string_view text) {
    std::u16string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (Gen::IsLeadSurrogate(c) && i + 1 < text.size() && Gen::IsTrailSurrogate(text[i + 1])) {
            clean.push_back(c);
            // The pre-increment takes the trail surrogate along with its lead, so the next round
            // does not see it as a lone one.
            clean.push_back(text[++i]);
        } else if (Gen::IsLeadSurrogate(c) || Gen::IsTrailSurrogate(c) || c == 0xFFFE ||
                   c == 0xFFFF || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) {
            clean.push_back(kReplacement);
        } else {
            clean.push_back(c);
        }
    }
    std::string out;
    for (char c : Gen::Utf16ToUtf8(clean)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// An empty or inverted area is widened to one unit and the pixel width is at least 1, so Render
// has a real extent to work with.
SvgPicture::SvgPicture(const RECT& area, int pixelWidth)
    : m_area(area), m_pixelWidth(std::max(pixelWidth, 1)) {
    if (m_area.right <= m_area.left) m_area.right = m_area.left + 1;
    if (m_area.bottom <= m_area.top) m_area.bottom = m_area.top + 1;
}

void SvgPicture::AddStyle(std::string_view rule) {
    m_style.append("    ").append(rule).append("\n");
}

void SvgPicture::AddRect(const RECT& rect, std::string_view cssClass, std::u16string_view tooltip) {
    // Subtracted in 64 bits, since the distance between two LONG values can exceed a LONG. An
    // inverted rectangle gets size 0, because SVG does not allow a negative width or height.
    const std::int64_t width = std::max<std::int64_t>(std::int64_t{rect.right} - rect.left, 0);
    const std::int64_t height = std::max<std::int64_t>(std::int64_t{rect.bottom} - rect.top, 0);
    Indent();
    m_body += "<rect class=\"" + std::string(cssClass) + "\" x=\"" +
              Number(std::int64_t{rect.left}) + "\" y=\"" + Number(std::int64_t{rect.top}) +
              "\" width=\"" + Number(width) + "\" height=\"" + Number(height) + "\"";
    if (tooltip.empty()) {
        m_body += "/>\n";
    } else {
        // A title child element is what browsers show as the tooltip, so the element has to stay
        // open for it instead of closing itself.
        m_body += "><title>";
        m_body += XmlEscape(tooltip);
        m_body += "</title></rect>\n";
    }
}

void SvgPicture::AddLine(POINT from, POINT to, std::string_view cssClass) {
    Indent();
    m_body += "<line class=\"" + std::string(cssClass) + "\" x1=\"" + Number(std::int64_t{from.x}) +
              "\" y1=\"" + Number(std::int64_t{from.y}) + "\" x2=\"" + Number(std::int64_t{to.x}) +
              "\" y2=\"" + Number(std::int64_t{to.y}) + "\"/>\n";
}

void SvgPicture::AddCircle(POINT centre, double radius, std::string_view cssClass,
                           std::u16string_view tooltip) {
    Indent();
    m_body += "<circle class=\"" + std::string(cssClass) + "\" cx=\"" +
              Number(std::int64_t{centre.x}) + "\" cy=\"" + Number(std::int64_t{centre.y}) +
              "\" r=\"" + Number(std::max(radius, 0.0)) + "\"";
    if (tooltip.empty()) {
        m_body += "/>\n";
    } else {
        m_body += "><title>";
        m_body += XmlEscape(tooltip);
        m_body += "</title></circle>\n";
    }
}

void SvgPicture::AddPolygon(const std::vector<POINT>& points, std::string_view cssClass) {
    if (points.size() < 3) return;
    Indent();
    m_body += "<polygon class=\"" + std::string(cssClass) + "\" points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) m_body += ' ';
        m_body += Number(std::int64_t{points[i].x}) + "," + Number(std::int64_t{points[i].y});
    }
    m_body += "\"/>\n";
}

void SvgPicture::AddText(POINT at, std::u16string_view text, std::string_view cssClass, double size,
                         TextAnchor anchor) {
    Indent();
    m_body += "<text class=\"" + std::string(cssClass) + "\" x=\"" + Number(std::int64_t{at.x}) +
              "\" y=\"" + Number(std::int64_t{at.y}) + "\" font-size=\"" + Number(size) + "\"";
    if (anchor == TextAnchor::kMiddle) m_body += " text-anchor=\"middle\"";
    if (anchor == TextAnchor::kEnd) m_body += " text-anchor=\"end\"";
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "literal" + string here.
    m_body += '>';
    m_body += XmlEscape(text);
    m_body += "</text>\n";
}

void SvgPicture::BeginGroup(std::string_view cssClass) {
    Indent();
    m_body += "<g class=\"" + std::string(cssClass) + "\">\n";
    // Raised after the opening tag is written and lowered in EndGroup before the closing tag, so
    // both tags stand at the same indentation and the shapes between them one step deeper.
    ++m_openGroups;
}

void SvgPicture::EndGroup() {
    // An EndGroup without a matching BeginGroup is ignored, which keeps the counter from going
    // negative.
    if (m_openGroups == 0) return;
    --m_openGroups;
    Indent();
    m_body += "</g>\n";
}

void SvgPicture::Include(const RECT& rect) {
    m_area.left = std::min(m_area.left, rect.left);
    m_area.top = std::min(m_area.top, rect.top);
    m_area.right = std::max(m_area.right, rect.right);
    m_area.bottom = std::max(m_area.bottom, rect.bottom);
}

void SvgPicture::Indent() { m_body.append(2 + 2 * static_cast<std::size_t>(m_openGroups), ' '); }

// Follows the current area: 3600 units wide gives 40, and below 720 the minimum of 8 holds. A
// later Include can change the result, so callers that need one consistent size keep the value.
double SvgPicture::LabelSize() const {
    const double width = static_cast<double>(std::int64_t{m_area.right} - m_area.left);
    return std::max(width / 90.0, 8.0);
}

std::string SvgPicture::Render() const {
    const std::int64_t width = std::int64_t{m_area.right} - m_area.left;
    const std::int64_t height = std::int64_t{m_area.bottom} - m_area.top;
    // For an area of 3840 x 1080 the margin is 3840 / 40 + 10 = 106, the view box 4052 x 1292, and
    // a picture 1400 pixels wide becomes 1400 * 1292 / 4052 = 446 pixels high.
    const std::int64_t margin = std::max<std::int64_t>(width, height) / 40 + 10;
    const std::int64_t viewWidth = width + 2 * margin;
    const std::int64_t viewHeight = height + 2 * margin;
    const std::int64_t pixelHeight =
        std::max<std::int64_t>(m_pixelWidth * viewHeight / std::max<std::int64_t>(viewWidth, 1), 1);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           Number(std::int64_t{m_pixelWidth}) + "\" height=\"" + Number(pixelHeight) +
           "\" viewBox=\"" + Number(m_area.left - margin) + " " + Number(m_area.top - margin) +
           " " + Number(viewWidth) + " " + Number(viewHeight) + "\">\n";
    // Inside CDATA the rules need no escaping, so a CSS selector may contain ">".
    if (!m_style.empty()) svg += "  <style><![CDATA[\n" + m_style + "  ]]></style>\n";
    svg += m_body;
    // Closes open groups in the returned copy only. The counter stays as it is, so drawing can go
    // on after a Render.
    for (int open = m_openGroups; open > 0; --open) {
        svg.append(2 * static_cast<std::size_t>(open), ' ');
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace lkptool
