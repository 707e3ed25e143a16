// An SVG picture drawn in desktop coordinates: the view box is the desktop
// area to show (negative coordinates of a monitor left of the primary are
// fine), so callers draw rectangles at their pixel positions; Include grows it
// for what is drawn beside the desktop, such as a legend. Shapes carry CSS
// classes; the look of each class is set once with AddStyle. All text is
// escaped, and characters that XML 1.0 cannot hold become U+FFFD, so the
// result is always well-formed. Shapes appear in the order they are added
// (later ones on top), which keeps the output the same for the same calls.
//
//   SvgPicture svg({-1920, 0, 1920, 1080}, 960);
//   svg.AddRect({0, 0, 1920, 1080}, "monitor");  std::string xml = svg.Render();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace lkptool {

enum class TextAnchor { kStart, kMiddle, kEnd };

class SvgPicture {
  public:
    // `area` is the desktop area shown; `pixelWidth` the picture's width on
    // screen (the height follows the area's aspect). A margin is added.
    SvgPicture(const RECT& area, int pixelWidth);

    // A CSS rule, e.g. AddStyle(".monitor { fill: #eee; }").
    void AddStyle(std::string_view rule);
    void AddRect(const RECT& rect, std::string_view cssClass, std::u16string_view tooltip = {});
    void AddLine(POINT from, POINT to, std::string_view cssClass);
    void AddCircle(POINT centre, double radius, std::string_view cssClass,
                   std::u16string_view tooltip = {});
    // A closed shape through `points` (an arrow head); nothing for fewer than 3.
    void AddPolygon(const std::vector<POINT>& points, std::string_view cssClass);
    // Text on the baseline at `at.y`; `at.x` is where it starts, its middle or
    // its end as `anchor` says. `size` is in desktop pixels.
    void AddText(POINT at, std::u16string_view text, std::string_view cssClass, double size,
                 TextAnchor anchor = TextAnchor::kStart);
    // Shapes added until the matching EndGroup are grouped under `cssClass`
    // (one legend row, say), so that readers can take them as one. Groups nest;
    // Render closes any left open.
    void BeginGroup(std::string_view cssClass);
    void EndGroup();

    // Grows the area shown so that it holds `rect` as well.
    void Include(const RECT& rect);

    // A size for labels that reads well at the picture's scale.
    double LabelSize() const;
    const RECT& Area() const { return m_area; }

    // The complete document.
    std::string Render() const;

  private:
    void Indent();

    RECT m_area;
    int m_pixelWidth;
    int m_openGroups = 0;
    std::string m_style;
    std::string m_body;
};

// The width `text` takes in a monospaced font (DejaVu Sans Mono and its
// kind) at `size`: East Asian wide characters count twice. An estimate for
// lining up columns, not a measurement.
double MonospaceTextWidth(std::u16string_view text, double size);

// XML character data or attribute text for a UTF-16 string (UTF-8, escaped).
std::string XmlEscape(std::u16string_view text);

}  // namespace lkptool
