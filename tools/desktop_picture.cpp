#include "tools/desktop_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/gen/utf.h"
#include "platform/rect_equality.h"
#include "tools/desk.h"
#include "tools/label_layout.h"
#include "tools/number_text.h"
#include "tools/svg_picture.h"

namespace lkptool {

namespace {

// Every text of the picture is set in one monospaced font, so that the
// layout's estimate of its width (MonospaceTextWidth) holds.
constexpr const char* kStyles[] = {
    "text { font-family: 'DejaVu Sans Mono', monospace; }",
    ".monitor { fill: #eef1f5; stroke: #5b6573; stroke-width: 4; }",
    ".work { fill: none; stroke: #7fae8c; stroke-width: 3; stroke-dasharray: 12 8; }",
    ".taskbar { fill: #2f3640; }",
    ".label-plate { fill: #ffffff; fill-opacity: 0.85; stroke: #b8c0cc; stroke-width: 1.5; }",
    ".monitor-label { fill: #3b4350; }",
    ".title { fill: #222222; font-weight: bold; }",
    ".window { fill: #4a86d9; fill-opacity: 0.30; stroke: #2a5db0; stroke-width: 4; }",
    ".maximized { fill: #8a5cd1; fill-opacity: 0.25; stroke: #5e35a8; stroke-width: 4; }",
    ".child { fill: #49a078; fill-opacity: 0.30; stroke: #2d7352; stroke-width: 3; }",
    ".moved { fill: #e8873a; fill-opacity: 0.35; stroke: #c05010; stroke-width: 5; }",
    ".saved { fill: none; stroke: #c05010; stroke-width: 4; stroke-dasharray: 16 10; }",
    ".arrow { stroke: #c05010; stroke-width: 4; }",
    ".arrow-head { fill: #c05010; }",
    ".legend-box { fill: #ffffff; stroke: #b8c0cc; stroke-width: 2; }",
    ".legend { fill: #1b2430; }",
    ".legend-head { fill: #5b6573; font-weight: bold; }",
    ".legend-moved { fill: #c05010; font-weight: bold; }",
    ".badge-window { fill: #2a5db0; stroke: #ffffff; stroke-width: 3; }",
    ".badge-maximized { fill: #5e35a8; stroke: #ffffff; stroke-width: 3; }",
    ".badge-child { fill: #2d7352; stroke: #ffffff; stroke-width: 3; }",
    ".badge-moved { fill: #c05010; stroke: #ffffff; stroke-width: 3; }",
    ".badge-saved { fill: #ffffff; stroke: #c05010; stroke-width: 3; stroke-dasharray: 6 4; }",
    ".badge-window-number, .badge-maximized-number, .badge-child-number, .badge-moved-number "
    "{ fill: #ffffff; font-weight: bold; }",
    ".badge-saved-number { fill: #c05010; font-weight: bold; }",
    ".unplugged { fill: #e3e6ea; fill-opacity: 0.7; stroke: #9aa3ad; stroke-width: 4; "
    "stroke-dasharray: 24 12; }",
    ".unplugged-label { fill: #7a8594; }",
    ".normal { fill: none; stroke: #5e35a8; stroke-width: 3; stroke-dasharray: 10 6; }",
    ".place { fill: none; stroke: #7a8594; stroke-width: 3; stroke-dasharray: 4 6; }",
};

// What each style of the picture shows, in the order of the legend's key.
struct KeyEntry {
    const char* cssClass;
    const char* meaning;
};
constexpr KeyEntry kKey[] = {
    {"monitor", "monitor"},
    {"work", "its work area (less the taskbar)"},
    {"taskbar", "taskbar"},
    {"unplugged", "monitor not plugged in now"},
    {"window", "window"},
    {"maximized", "maximised window"},
    {"child", "child pane, in its parent"},
    {"moved", "window not at its saved place"},
    {"saved", "its saved place (an arrow leads to the window)"},
    {"normal", "normal rectangle of a maximised window (restoring gives it)"},
    {"place", "the window's place on another desk"},
};

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

std::u16string Utf16(const std::string& text) { return Gen::Utf8ToUtf16(text); }

// A desktop coordinate computed in a wider type, held to the range of LONG.
LONG Fit(double v) { return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0)); }

const char* WindowClass(const WindowReport& w) {
    return w.moved ? "moved" : w.maximized ? "maximized" : w.child ? "child" : "window";
}

// Monitors the windows' records name, and those the caller knows to be
// away, that the desk does not have now; each once.
std::vector<MonitorOnRecord> UnpluggedMonitors(const std::vector<DeskMonitor>& monitors,
                                               const std::vector<WindowReport>& windows,
                                               const std::vector<MonitorOnRecord>& away) {
    std::vector<MonitorOnRecord> out;
    const auto note = [&](const MonitorOnRecord& m) {
        const bool present = std::any_of(monitors.begin(), monitors.end(),
                                         [&](const DeskMonitor& d) { return d.rect == m.rect; });
        const bool listed = std::any_of(out.begin(), out.end(),
                                        [&](const MonitorOnRecord& o) { return o.rect == m.rect; });
        if (!present && !listed) out.push_back(m);
    };
    for (const MonitorOnRecord& m : away) note(m);
    for (const WindowReport& w : windows) {
        for (const MonitorOnRecord& m : w.referencedMonitors) note(m);
    }
    return out;
}

// The desktop area to show: the monitors, the unplugged ones, and windows as
// far as they reach, but not so far that the monitors shrink to a dot.
RECT PictureArea(const std::vector<DeskMonitor>& monitors,
                 const std::vector<MonitorOnRecord>& unplugged,
                 const std::vector<WindowReport>& windows) {
    RECT desk{0, 0, 1, 1};
    bool first = true;
    for (const auto& monitor : monitors) {
        desk = first ? monitor.rect : Union(desk, monitor.rect);
        first = false;
    }
    for (const MonitorOnRecord& m : unplugged) {
        desk = first ? m.rect : Union(desk, m.rect);
        first = false;
    }
    RECT area = desk;
    for (const WindowReport& w : windows) {
        area = Union(area, w.opened);
        if (w.savedOnScreen) area = Union(area, *w.savedOnScreen);
    }
    const LONG padX = static_cast<LONG>(std::min<long long>(RectWidth(desk), 100000));
    const LONG padY = static_cast<LONG>(std::min<long long>(RectHeight(desk), 100000));
    area.left = std::max(area.left, desk.left - padX);
    area.top = std::max(area.top, desk.top - padY);
    area.right = std::min(area.right, desk.right + padX);
    area.bottom = std::min(area.bottom, desk.bottom + padY);
    return area;
}

// A label on a plate, placed in a corner of `inside`.
struct PlacedLabel {
    std::u16string text;
    std::string cssClass;
    double x = 0, y = 0;  // the baseline's start
    Box plate;
};

// Puts a label of `text` in the first corner of `inside` (bottom left,
// bottom right, top left, top right) where it touches nothing placed; in the
// first corner when none is free. The plate is added to the layout.
PlacedLabel PlaceCornerLabel(const RECT& inside, std::u16string text, std::string cssClass,
                             double size, LabelLayout* layout) {
    const double width = MonospaceTextWidth(text, size);
    const double pad = size * 0.35;
    const Box area = BoxOf(inside);
    const double lefts[] = {area.left + pad * 2, area.right - pad * 2 - width};
    const double baselines[] = {area.bottom - pad * 2 - 0.25 * size,
                                area.top + pad * 2 + 0.8 * size};
    std::optional<PlacedLabel> chosen;
    for (const double baseline : baselines) {
        for (const double left : lefts) {
            PlacedLabel label{text, cssClass, left, baseline,
                              TextBox(left, baseline, width, size, 0).Grown(pad)};
            if (!chosen) chosen = label;
            if (label.plate.Inside(area.Grown(pad)) && layout->IsFree(label.plate.Grown(pad))) {
                layout->Add(label.plate);
                return label;
            }
        }
    }
    layout->Add(chosen->plate);
    return *chosen;
}

// Numbered badges: round, of one size, kept inside the picture and apart
// from every other label.
struct Badges {
    Badges(double labelSize, const RECT& shown)
        : size(labelSize), radius(labelSize * 0.75), area(shown) {}

    double Step() const { return radius * 2.6; }
    Box BoxAt(double x, double y) const { return {x - radius, y - radius, x + radius, y + radius}; }
    // The margin two badges (or a badge and a line) keep.
    double Margin() const { return radius * 0.3; }

    // Candidate centres for the badge of a window at `rect`: inside its top
    // left corner, then the places of a grid over the window, nearest that
    // corner first (right and down alike), then to the right of the window
    // row by row, wrapping at the picture's edge; all within the picture.
    std::vector<std::pair<double, double>> Candidates(const RECT& rect, std::size_t count) const {
        std::vector<std::pair<double, double>> out;
        const double minX = area.left + radius, minY = area.top + radius;
        const double maxX = std::max(area.right - radius, minX);
        const double maxY = std::max(area.bottom - radius, minY);
        const double inset = radius * 1.4;
        const double startX = std::clamp(rect.left + inset, minX, maxX);
        const double startY = std::clamp(rect.top + inset, minY, maxY);
        const auto across = [&](double from, double to) {
            return static_cast<std::size_t>(std::clamp((to - from) / Step(), 0.0, 7.0)) + 1;
        };
        const std::size_t columns = across(startX, std::min<double>(rect.right - radius, maxX));
        const std::size_t rows = across(startY, std::min<double>(rect.bottom - radius, maxY));
        for (std::size_t diagonal = 0; diagonal < columns + rows && out.size() < count;
             ++diagonal) {
            for (std::size_t row = 0; row <= diagonal && out.size() < count; ++row) {
                const std::size_t column = diagonal - row;
                if (row < rows && column < columns) {
                    out.emplace_back(startX + Step() * static_cast<double>(column),
                                     startY + Step() * static_cast<double>(row));
                }
            }
        }
        double x = startX + Step() * static_cast<double>(columns);
        double y = startY;
        while (out.size() < count) {
            if (x > maxX) {
                x = startX;
                y = std::min(y + Step(), maxY);
            }
            out.emplace_back(x, y);
            x += Step();
        }
        return out;
    }

    void Draw(SvgPicture* svg, double x, double y, std::u16string_view number,
              const std::string& cssClass, std::u16string_view tooltip) const {
        const POINT at{Fit(std::round(x)), Fit(std::round(y))};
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

struct BadgePlace {
    double x = 0, y = 0;
};

// A line from the badge at the saved place to the window's badge, ending in
// an arrow head at the edge of the window's badge.
void AddConnector(SvgPicture* svg, BadgePlace from, BadgePlace to, double radius) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 2.5 * radius) return;
    const double ux = dx / length, uy = dy / length;
    const auto at = [&](double bx, double by, double along, double across) {
        return POINT{Fit(std::round(bx + ux * along - uy * across)),
                     Fit(std::round(by + uy * along + ux * across))};
    };
    const POINT tip = at(to.x, to.y, -radius * 1.1, 0);
    const double head = radius * 1.2;
    svg->AddLine(at(from.x, from.y, radius * 1.1, 0), at(tip.x, tip.y, -head * 0.8, 0), "arrow");
    svg->AddPolygon(
        {tip, at(tip.x, tip.y, -head, head * 0.5), at(tip.x, tip.y, -head, -head * 0.5)},
        "arrow-head");
}

// How many places a badge is tried at before it goes where it is least in the
// way: bounded, so that a pile of thousands of windows still finishes quickly.
constexpr std::size_t kTries = 192;
// Free places tried for the two badges of a window not at its saved place,
// whose line must pass no other label.
constexpr std::size_t kWindowSpots = 12;
constexpr std::size_t kSavedSpots = 24;

// The badges of a window not at its saved place and of its saved place, and
// the line between them: the first pair of free places whose line touches no
// other label; else the first free places, the line as it falls.
std::pair<BadgePlace, BadgePlace> PlaceMovedPair(const Badges& badges, const RECT& opened,
                                                 const RECT& saved, LabelLayout* layout) {
    const double m = badges.Margin();
    // The first free places for each of the two badges.
    const auto freeSpots = [&](const RECT& rect, std::size_t wanted) {
        std::vector<BadgePlace> spots;
        for (const auto& [x, y] : badges.Candidates(rect, kTries)) {
            if (layout->IsFree(badges.BoxAt(x, y).Grown(m))) spots.push_back({x, y});
            if (spots.size() == wanted) break;
        }
        if (spots.empty()) {
            const auto first = badges.Candidates(rect, 1).front();
            spots.push_back({first.first, first.second});
        }
        return spots;
    };
    const std::vector<BadgePlace> windowSpots = freeSpots(opened, kWindowSpots);
    const std::vector<BadgePlace> savedSpots = freeSpots(saved, kSavedSpots);
    std::optional<std::pair<BadgePlace, BadgePlace>> chosen;
    for (const BadgePlace& w : windowSpots) {
        const Box wBox = badges.BoxAt(w.x, w.y);
        for (const BadgePlace& s : savedSpots) {
            if (badges.BoxAt(s.x, s.y).Grown(m).Intersects(wBox)) continue;
            if (!chosen) chosen = {w, s};
            // The line may not run through or graze another label.
            if (layout->IsClear(s.x, s.y, w.x, w.y, m)) {
                chosen = {w, s};
                break;
            }
        }
        if (chosen && layout->IsClear(chosen->second.x, chosen->second.y, chosen->first.x,
                                      chosen->first.y, m)) {
            break;
        }
    }
    if (!chosen) chosen = {windowSpots.front(), savedSpots.front()};
    const auto& [window, atSaved] = *chosen;
    layout->Add(badges.BoxAt(window.x, window.y));
    layout->Add(badges.BoxAt(atSaved.x, atSaved.y));
    layout->AddLine(atSaved.x, atSaved.y, window.x, window.y);
    return *chosen;
}

// The badge of a window: the first free place, else the first tried.
BadgePlace PlaceBadge(const Badges& badges, const RECT& opened, LabelLayout* layout) {
    const auto spots = badges.Candidates(opened, kTries);
    for (const auto& [x, y] : spots) {
        const Box box = badges.BoxAt(x, y);
        if (layout->IsFree(box.Grown(badges.Margin()))) {
            layout->Add(box);
            return {x, y};
        }
    }
    layout->Add(badges.BoxAt(spots.front().first, spots.front().second));
    return {spots.front().first, spots.front().second};
}

std::string MonitorLabel(int number, const RECT& rect, UINT dpi, bool primary, bool unplugged) {
    std::string text = "monitor " + std::to_string(number);
    text += unplugged ? ", unplugged: " : primary ? " (primary): " : ": ";
    text += MonitorText(rect, dpi);
    return text;
}

// Below the desktop: one row per window, numbered as its badge, with what the
// picture alone cannot say without text printed over text; then a key of
// every style the picture uses.
void DrawLegend(SvgPicture* svg, const std::vector<WindowReport>& windows, const Badges& badge,
                POINT origin, const std::vector<std::string>& usedClasses) {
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
    const double rowHeight = std::max(badge.radius * 2.5, textSize * 1.5);
    const double pad = textSize;

    // The key: a swatch of each style used and what it shows, laid out in
    // lines as wide as the table above them.
    struct KeyItem {
        const KeyEntry* entry;
        double x;
        std::size_t line;
    };
    const double swatchWidth = textSize * 3, swatchHeight = textSize * 1.1;
    std::vector<KeyItem> items;
    {
        double x = origin.x;
        std::size_t line = 0;
        for (const KeyEntry& entry : kKey) {
            if (std::find(usedClasses.begin(), usedClasses.end(), entry.cssClass) ==
                usedClasses.end()) {
                continue;
            }
            const double width =
                swatchWidth + textSize * 0.6 + MonospaceTextWidth(Utf16(entry.meaning), textSize);
            if (x > origin.x && x + width > right) {
                x = origin.x;
                ++line;
            }
            items.push_back({&entry, x, line});
            x += width + gap;
        }
    }
    const std::size_t keyLines = items.empty() ? 0 : items.back().line + 1;
    const std::size_t rows = cells.size() + (keyLines > 0 ? keyLines + 1 : 0);
    const RECT box{
        Fit(origin.x - pad), Fit(origin.y - pad), Fit(right + pad),
        Fit(static_cast<double>(origin.y) + static_cast<double>(rows) * rowHeight + pad)};
    svg->Include(box);
    svg->AddRect(box, "legend-box");

    const auto rowTop = [&](std::size_t row) {
        return static_cast<double>(origin.y) + static_cast<double>(row) * rowHeight;
    };
    const auto baseline = [&](std::size_t row) {
        return Fit(rowTop(row) + rowHeight / 2 + textSize * 0.35);
    };
    for (std::size_t c = 0; c < cells.front().size(); ++c) {
        svg->AddText({Fit(columnX[c]), baseline(0)}, cells.front()[c], "legend-head", textSize);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::size_t row = i + 1;
        svg->BeginGroup("legend-row");
        const std::u16string label = Utf16(std::to_string(i + 1));
        badge.Draw(svg, origin.x + badge.radius, rowTop(row) + rowHeight / 2, label,
                   std::string("badge-") + WindowClass(windows[i]), {});
        for (std::size_t c = 0; c < cells[row].size(); ++c) {
            const bool mark = windows[i].moved && c == 2;
            svg->AddText({Fit(columnX[c]), baseline(row)}, cells[row][c],
                         mark ? "legend-moved" : "legend", textSize);
        }
        svg->EndGroup();
    }
    if (items.empty()) return;
    svg->BeginGroup("legend-key");
    for (const KeyItem& item : items) {
        const std::size_t row = cells.size() + 1 + item.line;
        const double top = rowTop(row) + (rowHeight - swatchHeight) / 2;
        svg->AddRect({Fit(item.x), Fit(top), Fit(item.x + swatchWidth), Fit(top + swatchHeight)},
                     item.entry->cssClass);
        svg->AddText({Fit(item.x + swatchWidth + textSize * 0.6), baseline(row)},
                     Utf16(item.entry->meaning), "legend", textSize);
    }
    svg->EndGroup();
}

}  // namespace

std::string DrawDesktopPicture(const std::vector<WindowReport>& windows, std::u16string_view title,
                               const std::vector<MonitorOnRecord>& away) {
    const std::vector<DeskMonitor> monitors = DeskMonitors();
    const std::vector<MonitorOnRecord> unplugged = UnpluggedMonitors(monitors, windows, away);
    const RECT area = PictureArea(monitors, unplugged, windows);
    SvgPicture svg(area, 1400);
    for (const char* style : kStyles) svg.AddStyle(style);
    const double size = svg.LabelSize();
    const double labelSize = size * 0.8;
    const Badges badges{size, area};
    LabelLayout layout(badges.Step() * 2);
    std::vector<std::string> used;
    const auto use = [&](const char* cssClass) {
        if (std::find(used.begin(), used.end(), cssClass) == used.end()) used.push_back(cssClass);
    };

    // The title above the desktop.
    const double titleSize = size * 1.2;
    const POINT titleAt{area.left, Fit(area.top - size * 0.65)};
    svg.AddText(titleAt, title, "title", titleSize);
    layout.Add(TextBox(titleAt.x, titleAt.y, MonospaceTextWidth(title, titleSize), titleSize, 0));

    // Monitors and their labels first: the badges keep clear of the labels.
    std::vector<PlacedLabel> labels;
    int number = 0;
    for (const DeskMonitor& monitor : monitors) {
        ++number;
        svg.AddRect(monitor.rect, "monitor");
        use("monitor");
        if (!(monitor.work == monitor.rect)) {
            svg.AddRect(monitor.work, "work");
            use("work");
        }
        // Inside the work area, so that a taskbar along the bottom does not hide it.
        labels.push_back(PlaceCornerLabel(
            monitor.work,
            Utf16(MonitorLabel(number, monitor.rect, monitor.dpi, monitor.primary, false)),
            "monitor-label", labelSize, &layout));
    }
    if (const std::optional<RECT> taskbar = DeskTaskbar()) {
        svg.AddRect(*taskbar, "taskbar");
        use("taskbar");
    }
    for (const MonitorOnRecord& m : unplugged) {
        ++number;
        svg.AddRect(m.rect, "unplugged", u"a monitor the saved places name, not plugged in now");
        use("unplugged");
        labels.push_back(PlaceCornerLabel(m.rect,
                                          Utf16(MonitorLabel(number, m.rect, m.dpi, false, true)),
                                          "unplugged-label", labelSize, &layout));
    }

    // Badges: windows away from their saved place first, each with the badge
    // of its saved place and the line between them; then the others, which
    // keep clear of those lines.
    std::vector<BadgePlace> placed(windows.size());
    std::vector<std::optional<BadgePlace>> savedPlaced(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].moved && windows[i].savedOnScreen) {
            const auto [window, saved] =
                PlaceMovedPair(badges, windows[i].opened, *windows[i].savedOnScreen, &layout);
            placed[i] = window;
            savedPlaced[i] = saved;
        }
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!savedPlaced[i]) placed[i] = PlaceBadge(badges, windows[i].opened, &layout);
    }

    // Places kept for other desks, and the normal rectangle a maximised
    // window restores to, as outlines under the windows.
    for (const WindowReport& w : windows) {
        for (const RECT& rc : w.otherPlaces) {
            svg.AddRect(rc, "place",
                        u"place of " + w.name + u" on another arrangement of monitors");
            use("place");
        }
        if (w.maximized && w.normal) {
            svg.AddRect(*w.normal, "normal", u"normal rectangle of " + w.name);
            use("normal");
        }
    }
    // Saved outlines go under the windows: they show where a window is not.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (savedPlaced[i]) {
            svg.AddRect(*windows[i].savedOnScreen, "saved", u"saved place of " + windows[i].name);
            use("saved");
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
        use(WindowClass(*w));
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (savedPlaced[i]) AddConnector(&svg, *savedPlaced[i], placed[i], badges.radius);
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::u16string label = Utf16(std::to_string(i + 1));
        const std::u16string tooltip = label + u": " + windows[i].name;
        if (savedPlaced[i]) {
            badges.Draw(&svg, savedPlaced[i]->x, savedPlaced[i]->y, label, "badge-saved",
                        u"saved place of " + tooltip);
        }
        badges.Draw(&svg, placed[i].x, placed[i].y, label,
                    std::string("badge-") + WindowClass(windows[i]), tooltip);
    }
    // Monitor labels last, on plates over the windows, so that no window edge
    // runs through their text.
    for (const PlacedLabel& label : labels) {
        svg.AddRect({Fit(label.plate.left), Fit(label.plate.top), Fit(label.plate.right),
                     Fit(label.plate.bottom)},
                    "label-plate");
        svg.AddText({Fit(label.x), Fit(label.y)}, label.text, label.cssClass, labelSize);
    }

    DrawLegend(&svg, windows, badges, {area.left, Fit(area.bottom + 2.6 * size)}, used);
    return svg.Render();
}

}  // namespace lkptool
