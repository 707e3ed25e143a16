// An SVG picture drawn in desktop coordinates: the view box is the desktop
// area to show (negative coordinates of a monitor left of the primary are
// fine), so callers draw rectangles at their pixel positions. Shapes carry CSS
// classes; the look of each class is set once with AddStyle. All text is
// escaped, and characters that XML 1.0 cannot hold become U+FFFD, so the
// result is always well-formed.
//
//   SvgPicture svg({-1920, 0, 1920, 1080}, 960);
//   svg.AddRect({0, 0, 1920, 1080}, "monitor");  std::string xml = svg.Render();
#pragma once

#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace lkptool {

class SvgPicture {
  public:
    // `area` is the desktop area shown; `pixelWidth` the picture's width on
    // screen (the height follows the area's aspect). A margin is added.
    SvgPicture(const RECT& area, int pixelWidth);

    // A CSS rule, e.g. AddStyle(".monitor { fill: #eee; }").
    void AddStyle(std::string_view rule);
    void AddRect(const RECT& rect, std::string_view cssClass, std::u16string_view tooltip = {});
    void AddLine(POINT from, POINT to, std::string_view cssClass);
    // Text whose baseline starts at (x, y); `size` is in desktop pixels.
    void AddText(POINT at, std::u16string_view text, std::string_view cssClass, double size);

    // A size for labels that reads well at the picture's scale.
    double LabelSize() const;
    const RECT& Area() const { return m_area; }

    // The complete document.
    std::string Render() const;

  private:
    RECT m_area;
    int m_pixelWidth;
    std::string m_style;
    std::string m_body;
};

// XML character data or attribute text for a UTF-16 string (UTF-8, escaped).
std::string XmlEscape(std::u16string_view text);

}  // namespace lkptool
