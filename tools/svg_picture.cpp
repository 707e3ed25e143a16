#include "tools/svg_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/gen/utf.h"

namespace lkptool {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Number(double value) {
    // One decimal is plenty for a picture and keeps the file readable.
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

std::string XmlEscape(std::u16string_view text) {
    std::u16string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            clean.push_back(c);
            clean.push_back(text[++i]);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF ||
                   (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) {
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

SvgPicture::SvgPicture(const RECT& area, int pixelWidth)
    : m_area(area), m_pixelWidth(std::max(pixelWidth, 1)) {
    if (m_area.right <= m_area.left) m_area.right = m_area.left + 1;
    if (m_area.bottom <= m_area.top) m_area.bottom = m_area.top + 1;
}

void SvgPicture::AddStyle(std::string_view rule) {
    m_style.append("    ").append(rule).append("\n");
}

void SvgPicture::AddRect(const RECT& rect, std::string_view cssClass, std::u16string_view tooltip) {
    const std::int64_t width = std::max<std::int64_t>(std::int64_t{rect.right} - rect.left, 0);
    const std::int64_t height = std::max<std::int64_t>(std::int64_t{rect.bottom} - rect.top, 0);
    m_body += "  <rect class=\"" + std::string(cssClass) + "\" x=\"" +
              Number(std::int64_t{rect.left}) + "\" y=\"" + Number(std::int64_t{rect.top}) +
              "\" width=\"" + Number(width) + "\" height=\"" + Number(height) + "\"";
    if (tooltip.empty()) {
        m_body += "/>\n";
    } else {
        m_body += "><title>" + XmlEscape(tooltip) + "</title></rect>\n";
    }
}

void SvgPicture::AddLine(POINT from, POINT to, std::string_view cssClass) {
    m_body += "  <line class=\"" + std::string(cssClass) + "\" x1=\"" +
              Number(std::int64_t{from.x}) + "\" y1=\"" + Number(std::int64_t{from.y}) +
              "\" x2=\"" + Number(std::int64_t{to.x}) + "\" y2=\"" + Number(std::int64_t{to.y}) +
              "\"/>\n";
}

void SvgPicture::AddText(POINT at, std::u16string_view text, std::string_view cssClass,
                         double size) {
    m_body += "  <text class=\"" + std::string(cssClass) + "\" x=\"" + Number(std::int64_t{at.x}) +
              "\" y=\"" + Number(std::int64_t{at.y}) + "\" font-size=\"" + Number(size) + "\">" +
              XmlEscape(text) + "</text>\n";
}

double SvgPicture::LabelSize() const {
    const double width = static_cast<double>(std::int64_t{m_area.right} - m_area.left);
    return std::max(width / 90.0, 8.0);
}

std::string SvgPicture::Render() const {
    const std::int64_t width = std::int64_t{m_area.right} - m_area.left;
    const std::int64_t height = std::int64_t{m_area.bottom} - m_area.top;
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
    if (!m_style.empty()) svg += "  <style><![CDATA[\n" + m_style + "  ]]></style>\n";
    svg += m_body;
    svg += "</svg>\n";
    return svg;
}

}  // namespace lkptool
