#include "tools/window_report.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "platform/gen/file_ops.h"
#include "platform/gen/utf.h"
#include "platform/win32/desktop.h"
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
    ".label { fill: #1b2430; }",
    ".note { fill: #c05010; font-weight: bold; }",
};

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The desktop area to show: the monitors, and windows as far as they reach,
// but not so far that the monitors shrink to a dot.
RECT PictureArea(const std::vector<win32sim::MonitorState>& monitors,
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
    report->why =
        std::string(from) + "saved place is outside every work area: falls back to (100, 100)";
}

void PrintWindowTable(const std::vector<WindowReport>& windows, std::ostream& out,
                      std::string_view indent) {
    TextTable table({"window", "saved", "opened at", "why"});
    for (const WindowReport& w : windows) {
        std::string saved = "-";
        if (w.saved) saved = w.savedMaximized ? "maximised" : PlaceText(*w.saved);
        if (w.saved && w.child) saved += " in parent";
        if (w.saved && !w.savedNote.empty()) saved = w.savedNote + " " + saved;
        std::string opened = w.child       ? PlaceText(w.openedInParent) + " in parent"
                             : w.maximized ? "maximised " + PlaceText(w.opened)
                                           : PlaceText(w.opened);
        table.AddRow({Gen::Utf16ToUtf8(w.name), saved, opened, (w.moved ? "* " : "") + w.why});
    }
    table.Print(out, indent);
    if (std::any_of(windows.begin(), windows.end(),
                    [](const WindowReport& w) { return w.moved; })) {
        out << indent << "* not at its saved place\n";
    }
}

std::string DrawDesktopPicture(const std::vector<WindowReport>& windows,
                               std::u16string_view title) {
    const std::vector<win32sim::MonitorState> monitors = win32sim::Monitors();
    const RECT area = PictureArea(monitors, windows);
    SvgPicture svg(area, 1200);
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
    if (const std::optional<RECT> taskbar = win32sim::Taskbar()) svg.AddRect(*taskbar, "taskbar");

    // Large windows first, so that smaller ones stay visible on top of them.
    std::vector<const WindowReport*> order;
    for (const WindowReport& w : windows) order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const WindowReport* a, const WindowReport* b) {
        return RectWidth(a->opened) * RectHeight(a->opened) >
               RectWidth(b->opened) * RectHeight(b->opened);
    });
    std::vector<POINT> labels;
    for (const WindowReport* pw : order) {
        const WindowReport& w = *pw;
        const char* cssClass = w.moved       ? "moved"
                               : w.maximized ? "maximized"
                               : w.child     ? "child"
                                             : "window";
        const std::u16string tooltip = w.name + Utf16(", id " + IdText(w.id) + ": ") + Utf16(w.why);
        if (w.moved && w.savedOnScreen) {
            svg.AddRect(*w.savedOnScreen, "saved", u"saved place of " + w.name);
            svg.AddText({w.savedOnScreen->left + line / 3, w.savedOnScreen->top + line},
                        u"saved: " + w.name, "note", size * 0.8);
            svg.AddLine({w.savedOnScreen->left, w.savedOnScreen->top},
                        {w.opened.left, w.opened.top}, "arrow");
        }
        svg.AddRect(w.opened, cssClass, tooltip);
        // Windows that open at the same place (two fall-backs to (100, 100))
        // get their labels one under the other instead of on top of each other.
        POINT at{w.opened.left + line / 3, w.opened.top + line};
        while (std::any_of(labels.begin(), labels.end(), [&](const POINT& used) {
            return std::abs(used.x - at.x) < line && std::abs(used.y - at.y) < 3 * line;
        })) {
            at.y += 3 * line;
        }
        labels.push_back(at);
        svg.AddText(at, w.name, "label", size);
        svg.AddText({at.x, at.y + line}, Utf16("id " + IdText(w.id)), "label", size * 0.75);
        if (w.moved) {
            svg.AddText({at.x, at.y + 2 * line}, u"not at its saved place", "note", size * 0.75);
        }
    }
    return svg.Render();
}

bool WriteOutputFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return Gen::WriteFileAtomically(path, bytes, temp);
}

}  // namespace lkptool
