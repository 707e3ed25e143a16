#include "tools/window_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>

#include "model/saved_settings.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/utf.h"
#include "tools/desk.h"
#include "tools/number_text.h"
#include "tools/svg_picture.h"
#include "tools/text_table.h"

namespace lkptool {

namespace {

constexpr const char* kStyles[] = {
    "text { font-family: 'DejaVu Sans', Arial, sans-serif; }",
    ".monitor { fill: #eef1f5; stroke: #5b6573; stroke-width: 4; }",
    ".work { fill: none; stroke: #7fae8c; stroke-width: 3; stroke-dasharray: 12 8; }",
    ".taskbar { fill: #2f3640; }",
    ".monitor-label { fill: #5b6573; }",
    ".title { fill: #222222; font-weight: bold; }",
    ".window { fill: #4a86d9; fill-opacity: 0.30; stroke: #2a5db0; stroke-width: 4; }",
    ".maximized { fill: #8a5cd1; fill-opacity: 0.25; stroke: #5e35a8; stroke-width: 4; }",
    ".child { fill: #49a078; fill-opacity: 0.30; stroke: #2d7352; stroke-width: 3; }",
    ".moved { fill: #e8873a; fill-opacity: 0.35; stroke: #c05010; stroke-width: 5; }",
    ".saved { fill: none; stroke: #c05010; stroke-width: 4; stroke-dasharray: 16 10; }",
    ".arrow { stroke: #c05010; stroke-width: 4; }",
    ".arrow-head { fill: #c05010; }",
    ".legend-box { fill: #ffffff; stroke: #b8c0cc; stroke-width: 2; }",
    ".legend, .legend-head, .legend-moved, .legend-key { font-family: 'DejaVu Sans Mono', "
    "monospace; }",
    ".legend { fill: #1b2430; }",
    ".legend-head { fill: #5b6573; font-weight: bold; }",
    ".legend-moved { fill: #c05010; font-weight: bold; }",
    ".legend-key { fill: #c05010; }",
    ".badge-window { fill: #2a5db0; stroke: #ffffff; stroke-width: 3; }",
    ".badge-maximized { fill: #5e35a8; stroke: #ffffff; stroke-width: 3; }",
    ".badge-child { fill: #2d7352; stroke: #ffffff; stroke-width: 3; }",
    ".badge-moved { fill: #c05010; stroke: #ffffff; stroke-width: 3; }",
    ".badge-saved { fill: #ffffff; stroke: #c05010; stroke-width: 3; stroke-dasharray: 6 4; }",
    ".badge-window-number, .badge-maximized-number, .badge-child-number, .badge-moved-number "
    "{ fill: #ffffff; font-weight: bold; }",
    ".badge-saved-number { fill: #c05010; font-weight: bold; }",
    ".unplugged { fill: #f7f7f7; fill-opacity: 0.6; stroke: #9aa3ad; stroke-width: 4; "
    "stroke-dasharray: 24 12; }",
    ".unplugged-label { fill: #9aa3ad; }",
    ".normal { fill: none; stroke: #5e35a8; stroke-width: 3; stroke-dasharray: 10 6; }",
    ".place { fill: none; stroke: #7a8594; stroke-width: 3; stroke-dasharray: 4 6; }",
};

// Monitors the windows' records refer to that the desk does not have now.
std::vector<RECT> UnpluggedMonitors(const std::vector<DeskMonitor>& monitors,
                                    const std::vector<WindowReport>& windows) {
    std::vector<RECT> out;
    for (const WindowReport& w : windows) {
        for (const RECT& rc : w.referencedMonitors) {
            const bool present = std::any_of(monitors.begin(), monitors.end(),
                                             [&](const auto& m) { return m.rect == rc; });
            if (!present && std::find(out.begin(), out.end(), rc) == out.end()) out.push_back(rc);
        }
    }
    return out;
}

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The desktop area to show: the monitors, and windows as far as they reach,
// but not so far that the monitors shrink to a dot.
RECT PictureArea(const std::vector<DeskMonitor>& monitors,
                 const std::vector<WindowReport>& windows) {
    RECT desk{0, 0, 1, 1};
    bool first = true;
    for (const auto& monitor : monitors) {
        desk = first ? monitor.rect : Union(desk, monitor.rect);
        first = false;
    }
    RECT area = desk;
    for (const WindowReport& w : windows) {
        area = Union(area, w.opened);
        if (w.savedOnScreen) area = Union(area, *w.savedOnScreen);
        for (const RECT& rc : w.referencedMonitors) area = Union(area, rc);
    }
    const LONG padX = static_cast<LONG>(std::min<long long>(RectWidth(desk), 100000));
    const LONG padY = static_cast<LONG>(std::min<long long>(RectHeight(desk), 100000));
    area.left = std::max(area.left, desk.left - padX);
    area.top = std::max(area.top, desk.top - padY);
    area.right = std::min(area.right, desk.right + padX);
    area.bottom = std::min(area.bottom, desk.bottom + padY);
    return area;
}

std::u16string Utf16(const std::string& text) { return Gen::Utf8ToUtf16(text); }

// A desktop coordinate computed in a wider type, held to the range of LONG.
LONG Fit(double v) { return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0)); }

POINT Point(std::int64_t x, std::int64_t y) {
    return {Fit(static_cast<double>(x)), Fit(static_cast<double>(y))};
}

const char* WindowClass(const WindowReport& w) {
    return w.moved ? "moved" : w.maximized ? "maximized" : w.child ? "child" : "window";
}

// The badge centres placed so far, filed by grid cell of one badge spacing so
// that a free place is found without looking at every other badge.
class BadgeSpots {
  public:
    explicit BadgeSpots(std::int64_t spacing) : m_spacing(std::max<std::int64_t>(spacing, 1)) {}

    // Whether a badge at `at` would come closer than the spacing to one placed.
    bool Taken(POINT at) const {
        const auto [cx, cy] = Cell(at);
        for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
            for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
                const auto found = m_cells.find({x, y});
                if (found == m_cells.end()) continue;
                for (const POINT& p : found->second) {
                    if (std::llabs(std::int64_t{p.x} - at.x) < m_spacing &&
                        std::llabs(std::int64_t{p.y} - at.y) < m_spacing) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    void Add(POINT at) { m_cells[Cell(at)].push_back(at); }

  private:
    std::pair<std::int64_t, std::int64_t> Cell(POINT at) const {
        const auto floorDiv = [this](std::int64_t v) {
            return v >= 0 ? v / m_spacing : -((-v + m_spacing - 1) / m_spacing);
        };
        return {floorDiv(at.x), floorDiv(at.y)};
    }

    std::int64_t m_spacing;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<POINT>> m_cells;
};

// Numbered badges: round, of one size, kept inside the picture and apart
// from one another (windows that open at the same place get theirs side by
// side).
struct BadgeLayout {
    BadgeLayout(double labelSize, const RECT& shown)
        : size(labelSize), radius(labelSize * 0.75), area(shown) {}

    std::int64_t Spacing() const { return static_cast<std::int64_t>(radius * 2.3); }

    // Where the badge of a window at `rect` goes: inside its top-left corner,
    // or the first free place to the right of it (wrapping to a new row at the
    // picture's edge); the place is added to `used`.
    POINT Place(const RECT& rect, BadgeSpots* used) const {
        const std::int64_t r = static_cast<std::int64_t>(radius);
        const std::int64_t step = Spacing();
        const std::int64_t inset = static_cast<std::int64_t>(radius * 0.4) + r;
        const std::int64_t minX = std::int64_t{area.left} + r, minY = std::int64_t{area.top} + r;
        const std::int64_t maxX = std::max(std::int64_t{area.right} - r, minX);
        const std::int64_t maxY = std::max(std::int64_t{area.bottom} - r, minY);
        const std::int64_t startX = std::clamp(std::int64_t{rect.left} + inset, minX, maxX);
        std::int64_t x = startX;
        std::int64_t y = std::clamp(std::int64_t{rect.top} + inset, minY, maxY);
        // Bounded, so that a pile of thousands of windows at one place still
        // finishes quickly; past the bound badges may overlap.
        for (int tries = 0; tries < 256 && used->Taken(Point(x, y)); ++tries) {
            x += step;
            if (x > maxX) {
                x = startX;
                y = std::min(y + step, maxY);
            }
        }
        const POINT at = Point(x, y);
        used->Add(at);
        return at;
    }

    void Draw(SvgPicture* svg, POINT at, std::u16string_view number, const std::string& cssClass,
              std::u16string_view tooltip) const {
        svg->AddCircle(at, radius, cssClass, tooltip);
        const double digits = static_cast<double>(std::max<std::size_t>(number.size(), 1));
        const double textSize = size * std::min(1.0, 1.7 / digits);
        svg->AddText({at.x, at.y + static_cast<LONG>(textSize * 0.36)}, number,
                     cssClass + "-number", textSize, TextAnchor::kMiddle);
    }

    double size;
    double radius;
    RECT area;
};

// A line from the badge at the saved place to the window's badge, ending in an
// arrow head at the edge of the window's badge.
void AddConnector(SvgPicture* svg, POINT from, POINT to, double radius) {
    const double dx = static_cast<double>(std::int64_t{to.x} - from.x);
    const double dy = static_cast<double>(std::int64_t{to.y} - from.y);
    const double length = std::hypot(dx, dy);
    if (length <= 2.5 * radius) return;
    const double ux = dx / length, uy = dy / length;
    const auto at = [&](POINT base, double along, double across) {
        return POINT{Fit(std::round(base.x + ux * along - uy * across)),
                     Fit(std::round(base.y + uy * along + ux * across))};
    };
    const POINT tip = at(to, -radius * 1.1, 0);
    const double head = radius * 1.2;
    svg->AddLine(at(from, radius * 1.1, 0), at(tip, -head * 0.8, 0), "arrow");
    svg->AddPolygon({tip, at(tip, -head, head * 0.5), at(tip, -head, -head * 0.5)}, "arrow-head");
}

// Below the desktop: one row per window, numbered as its badge, with what the
// picture alone cannot say without text printed over text.
void DrawLegend(SvgPicture* svg, const std::vector<WindowReport>& windows, const BadgeLayout& badge,
                POINT origin) {
    const bool anyMoved =
        std::any_of(windows.begin(), windows.end(), [](const WindowReport& w) { return w.moved; });
    std::vector<std::vector<std::u16string>> cells;
    cells.push_back({u"window", u"id", u"state", u"rectangle on screen", u"why"});
    if (anyMoved) cells.back().push_back(u"saved place");
    for (const WindowReport& w : windows) {
        const char16_t* state = w.moved       ? u"not at its saved place"
                                : w.maximized ? u"maximised"
                                : w.child     ? u"child pane"
                                              : u"window";
        cells.push_back(
            {w.name, Utf16(IdText(w.id)), state, Utf16(PlaceText(w.opened)), Utf16(w.why)});
        if (anyMoved) {
            cells.back().push_back(w.moved && w.savedOnScreen ? Utf16(PlaceText(*w.savedOnScreen))
                                                              : u"-");
        }
    }
    const double textSize = badge.size * 0.85;
    const double gap = textSize * 1.5;
    std::vector<double> columnX{static_cast<double>(origin.x) + badge.radius * 2 + gap};
    for (std::size_t c = 0; c + 1 < cells.front().size(); ++c) {
        double widest = 0;
        for (const auto& row : cells)
            widest = std::max(widest, MonospaceTextWidth(row[c], textSize));
        columnX.push_back(columnX.back() + widest + gap);
    }
    double right = columnX.back();
    for (const auto& row : cells) {
        right = std::max(right, columnX.back() + MonospaceTextWidth(row.back(), textSize));
    }
    const LONG rowHeight = static_cast<LONG>(std::max(badge.radius * 2.5, textSize * 1.5));
    const LONG pad = static_cast<LONG>(textSize);
    const std::u16string key =
        u"Dashed outline and arrow: the saved place of a window that is not at its saved place.";
    const std::size_t rows = cells.size() + (anyMoved ? 1 : 0);
    const RECT box{
        origin.x - pad, origin.y - pad, Fit(right + pad),
        Fit(static_cast<double>(origin.y) + static_cast<double>(rows) * rowHeight + pad)};
    svg->Include(box);
    svg->AddRect(box, "legend-box");

    const auto rowTop = [&](std::size_t row) {
        return Fit(static_cast<double>(origin.y) + static_cast<double>(row) * rowHeight);
    };
    const auto baseline = [&](std::size_t row) {
        return Fit(static_cast<double>(rowTop(row)) + rowHeight / 2 + textSize * 0.35);
    };
    for (std::size_t c = 0; c < cells.front().size(); ++c) {
        svg->AddText({Fit(columnX[c]), baseline(0)}, cells.front()[c], "legend-head", textSize);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::size_t row = i + 1;
        svg->BeginGroup("legend-row");
        const std::u16string label = Utf16(std::to_string(i + 1));
        badge.Draw(svg,
                   {origin.x + static_cast<LONG>(badge.radius),
                    Fit(static_cast<double>(rowTop(row)) + rowHeight / 2)},
                   label, std::string("badge-") + WindowClass(windows[i]), {});
        for (std::size_t c = 0; c < cells[row].size(); ++c) {
            const bool mark = windows[i].moved && c == 2;
            svg->AddText({Fit(columnX[c]), baseline(row)}, cells[row][c],
                         mark ? "legend-moved" : "legend", textSize);
        }
        svg->EndGroup();
    }
    if (anyMoved) svg->AddText({origin.x, baseline(cells.size())}, key, "legend-key", textSize);
}

}  // namespace

std::string PlaceText(const RECT& rect) {
    std::string text = "(";
    text.append(std::to_string(rect.left)).append(", ").append(std::to_string(rect.top));
    text.append(") ").append(std::to_string(RectWidth(rect))).append("x");
    text.append(std::to_string(RectHeight(rect)));
    return text;
}

void ExplainPlacement(WindowReport* report, PlaceSource source) {
    if (source == PlaceSource::kNone || !report->saved) {
        report->why = "nothing saved: where the application asks";
        return;
    }
    const char* from = source == PlaceSource::kDefault   ? "family default, "
                       : source == PlaceSource::kCascade ? "cascaded from the one before, "
                                                         : "";
    if (report->savedMaximized) {
        report->why = std::string(from) + "saved maximised";
        return;
    }
    const RECT& opened = report->child ? report->openedInParent : report->opened;
    if (opened == *report->saved) {
        if (source == PlaceSource::kDefault) {
            report->why = "nothing of its own: the family's default place";
        } else if (source == PlaceSource::kCascade) {
            report->why = "nothing of its own: cascaded 30 px from the one before";
        } else {
            report->why =
                report->child ? "saved place is in its parent" : "saved place is on a monitor";
        }
        return;
    }
    report->moved = true;
    report->why = std::string(from) + "saved place is outside every work area: falls back to (" +
                  std::to_string(Lkp::g_ptFallbackPos.x) + ", " +
                  std::to_string(Lkp::g_ptFallbackPos.y) + ")";
}

void PrintWindowTable(const std::vector<WindowReport>& windows, std::ostream& out,
                      std::string_view indent, std::size_t width) {
    TextTable table({"window", "id", "saved", "opened at", "why"});
    table.FoldLastColumn();
    for (const WindowReport& w : windows) {
        std::string saved = "-";
        if (w.saved) {
            saved = !w.savedMaximized ? PlaceText(*w.saved)
                    : w.savedNormal   ? "maximised, normal " + PlaceText(*w.saved)
                                      : "maximised";
        }
        if (w.saved && w.child) saved += " in parent";
        if (w.saved && !w.savedNote.empty()) saved = w.savedNote + " " + saved;
        std::string opened = w.child       ? PlaceText(w.openedInParent) + " in parent"
                             : w.maximized ? "maximised " + PlaceText(w.opened)
                                           : PlaceText(w.opened);
        table.AddRow({Gen::Utf16ToUtf8(w.name), std::to_string(w.id), saved, opened,
                      (w.moved ? "* " : "") + w.why});
    }
    table.Print(out, indent, width);
    if (std::any_of(windows.begin(), windows.end(),
                    [](const WindowReport& w) { return w.moved; })) {
        out << indent << "* not at its saved place\n";
    }
}

std::string DrawDesktopPicture(const std::vector<WindowReport>& windows,
                               std::u16string_view title) {
    const std::vector<DeskMonitor> monitors = DeskMonitors();
    const RECT area = PictureArea(monitors, windows);
    SvgPicture svg(area, 1400);
    for (const char* style : kStyles) svg.AddStyle(style);
    const double size = svg.LabelSize();
    const LONG line = static_cast<LONG>(size * 1.3);

    svg.AddText({area.left, area.top - line / 2}, title, "title", size * 1.2);
    int number = 0;
    for (const auto& monitor : monitors) {
        ++number;
        svg.AddRect(monitor.rect, "monitor");
        if (!(monitor.work == monitor.rect)) svg.AddRect(monitor.work, "work");
        const std::string label =
            "monitor " + std::to_string(number) + ": " + std::to_string(RectWidth(monitor.rect)) +
            " x " + std::to_string(RectHeight(monitor.rect)) +
            (monitor.primary ? " (primary)" : "") + " at (" + std::to_string(monitor.rect.left) +
            ", " + std::to_string(monitor.rect.top) + ")";
        // Inside the work area, so that a taskbar along the bottom does not hide it.
        svg.AddText({monitor.work.left + line / 3, monitor.work.bottom - line / 3}, Utf16(label),
                    "monitor-label", size * 0.8);
    }
    if (const std::optional<RECT> taskbar = DeskTaskbar()) svg.AddRect(*taskbar, "taskbar");
    for (const RECT& rc : UnpluggedMonitors(monitors, windows)) {
        svg.AddRect(rc, "unplugged", u"a monitor the saved places refer to, not plugged in now");
        const std::string label = "unplugged: " + std::to_string(RectWidth(rc)) + " x " +
                                  std::to_string(RectHeight(rc)) + " at (" +
                                  std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")";
        svg.AddText({rc.left + line / 3, rc.bottom - line / 3}, Utf16(label), "unplugged-label",
                    size * 0.8);
    }

    // Windows overlap, so on the desktop each one carries only a numbered
    // badge in its top-left corner; the legend below says what the number is.
    const BadgeLayout layout{size, area};
    BadgeSpots used(layout.Spacing());
    std::vector<POINT> badges;
    std::vector<std::optional<POINT>> savedBadges(windows.size());
    for (const WindowReport& w : windows) badges.push_back(layout.Place(w.opened, &used));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].moved && windows[i].savedOnScreen) {
            savedBadges[i] = layout.Place(*windows[i].savedOnScreen, &used);
        }
    }

    // Places kept for other desks, and the normal rectangle a maximised
    // window restores to, as outlines under the windows.
    for (const WindowReport& w : windows) {
        for (const RECT& rc : w.otherPlaces) {
            svg.AddRect(rc, "place",
                        u"place of " + w.name + u" on another arrangement of monitors");
        }
        if (w.maximized && w.normal) {
            svg.AddRect(*w.normal, "normal", u"normal rectangle of " + w.name);
        }
    }
    // Saved outlines go under the windows: they show where a window is not.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (savedBadges[i]) {
            svg.AddRect(*windows[i].savedOnScreen, "saved", u"saved place of " + windows[i].name);
        }
    }
    // Large windows first, so that smaller ones stay visible on top of them.
    std::vector<const WindowReport*> order;
    for (const WindowReport& w : windows) order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const WindowReport* a, const WindowReport* b) {
        return RectWidth(a->opened) * RectHeight(a->opened) >
               RectWidth(b->opened) * RectHeight(b->opened);
    });
    for (const WindowReport* w : order) {
        const std::u16string tooltip =
            w->name + Utf16(", id " + IdText(w->id) + ": ") + Utf16(w->why);
        svg.AddRect(w->opened, WindowClass(*w), tooltip);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (savedBadges[i]) AddConnector(&svg, *savedBadges[i], badges[i], layout.radius);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::u16string label = Utf16(std::to_string(i + 1));
        const std::u16string tooltip = label + u": " + windows[i].name;
        if (savedBadges[i]) {
            layout.Draw(&svg, *savedBadges[i], label, "badge-saved", u"saved place of " + tooltip);
        }
        layout.Draw(&svg, badges[i], label, std::string("badge-") + WindowClass(windows[i]),
                    tooltip);
    }

    DrawLegend(&svg, windows, layout, {area.left, area.bottom + 2 * line});
    return svg.Render();
}

bool WriteOutputFile(const std::filesystem::path& path, const std::string& bytes) {
    return Gen::WriteFileAtomically(path, bytes);
}

Gen::FileResult WriteOutputFileResult(const std::filesystem::path& path, const std::string& bytes) {
    return Gen::WriteFileAtomicallyResult(path, bytes);
}

}  // namespace lkptool
