/*
 * Turns command-line texts for monitors and the taskbar into specs, and specs into screen
 * rectangles. Both parsers rest on ParseGeometry, whose helpers eat a string_view from the front,
 * so whatever is left at the end decides whether the text is accepted. A position that was not
 * given stays an empty optional until LayOutMonitors knows the previous monitor or TaskbarRect
 * knows the primary one.
 */
#include "tools/desktop_layout.h"

#include <charconv>
#include <cstdint>

namespace lkptool {

namespace {

// With these limits the far edge of a positioned rectangle is at most 1000000 + 100000, well
// inside a 32-bit LONG.
constexpr std::int64_t kMaxSize = 100000;
constexpr std::int64_t kMaxOffset = 1000000;

// Reads an unsigned decimal number at the front of `text` and removes it.
std::optional<std::int64_t> TakeNumber(std::string_view& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus for a signed type, so the last test turns "-5" away; TakeOffset
    // has already removed its own sign, which makes "--5" fail. Empty text and numbers beyond 64
    // bits set `error`, and that test comes first, so text[0] is not read from an empty view.
    if (error != std::errc() || end == text.data() || text[0] == '-') return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// A sign ('+' or '-') followed by a number.
std::optional<std::int64_t> TakeOffset(std::string_view& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    const std::optional<std::int64_t> value = TakeNumber(text);
    // The limit is tested on the bare number, so it holds for both signs.
    if (!value || *value > kMaxOffset) return std::nullopt;
    return negative ? -*value : *value;
}

struct Geometry {
    LONG width;
    LONG height;
    std::optional<POINT> origin;
};

// For "1920x1080-1920+0" the width 1920 stops at 'x', the height 1080 stops at '-', and the
// offsets -1920 and 0 use up the rest.
std::optional<Geometry> ParseGeometry(std::string_view text) {
    const std::optional<std::int64_t> width = TakeNumber(text);
    if (!width || text.empty() || (text[0] != 'x' && text[0] != 'X')) return std::nullopt;
    text.remove_prefix(1);
    const std::optional<std::int64_t> height = TakeNumber(text);
    if (!height || *width < 1 || *height < 1 || *width > kMaxSize || *height > kMaxSize) {
        return std::nullopt;
    }
    Geometry geometry{static_cast<LONG>(*width), static_cast<LONG>(*height), std::nullopt};
    if (text.empty()) return geometry;
    const std::optional<std::int64_t> x = TakeOffset(text);
    const std::optional<std::int64_t> y = TakeOffset(text);
    // Offsets come in pairs: "800x600+10" fails because y finds no text, and "800x600+10+20z"
    // because a letter is left over.
    if (!x || !y || !text.empty()) return std::nullopt;
    geometry.origin = POINT{static_cast<LONG>(*x), static_cast<LONG>(*y)};
    return geometry;
}

}  // namespace

std::optional<MonitorSpec> ParseMonitorSpec(std::string_view text) {
    const std::optional<Geometry> geometry = ParseGeometry(text);
    if (!geometry) return std::nullopt;
    return MonitorSpec{geometry->width, geometry->height, geometry->origin};
}

std::optional<TaskbarSpec> ParseTaskbarSpec(std::string_view text) {
    static constexpr struct {
        std::string_view name;
        TaskbarEdge edge;
    } kEdges[] = {{"bottom", TaskbarEdge::kBottom},
                  {"top", TaskbarEdge::kTop},
                  {"left", TaskbarEdge::kLeft},
                  {"right", TaskbarEdge::kRight}};
    for (const auto& candidate : kEdges) {
        // substr clamps its length, so a text shorter than the name simply compares unequal.
        if (text.substr(0, candidate.name.size()) != candidate.name) continue;
        std::string_view rest = text.substr(candidate.name.size());
        TaskbarSpec spec;
        spec.edge = candidate.edge;
        // Without ":THICKNESS" the default from TaskbarSpec stands.
        if (rest.empty()) return spec;
        // A text that starts with an edge name is settled here: "topmost" is refused and not tried
        // as a rectangle, which would have to start with a digit anyway.
        if (rest[0] != ':') return std::nullopt;
        rest.remove_prefix(1);
        const std::optional<std::int64_t> thickness = TakeNumber(rest);
        if (!thickness || !rest.empty() || *thickness < 1 || *thickness > 1000) return std::nullopt;
        spec.thickness = static_cast<LONG>(*thickness);
        return spec;
    }
    const std::optional<Geometry> geometry = ParseGeometry(text);
    // The position is optional for a monitor but required here, so "1920x40" alone is refused.
    if (!geometry || !geometry->origin) return std::nullopt;
    TaskbarSpec spec;
    // RECT holds edges, not sizes: "1920x40+0+1040" becomes {0, 1040, 1920, 1080}.
    spec.rect = RECT{geometry->origin->x, geometry->origin->y,
                     geometry->origin->x + geometry->width, geometry->origin->y + geometry->height};
    return spec;
}

std::vector<RECT> LayOutMonitors(const std::vector<MonitorSpec>& monitors) {
    std::vector<RECT> rects;
    LONG nextLeft = 0;
    for (const MonitorSpec& monitor : monitors) {
        const POINT origin = monitor.origin.value_or(POINT{nextLeft, 0});
        rects.push_back({origin.x, origin.y, origin.x + monitor.width, origin.y + monitor.height});
        // Follows the entry just placed, even one with its own position. 1920x1080 and then
        // 2560x1440 give {0, 0, 1920, 1080} and {1920, 0, 4480, 1440}.
        nextLeft = rects.back().right;
    }
    return rects;
}

RECT TaskbarRect(const TaskbarSpec& spec, const RECT& primary) {
    // An explicit rectangle wins over an edge; with neither, the bottom edge is used.
    if (spec.rect) return *spec.rect;
    const LONG t = spec.thickness;
    switch (spec.edge.value_or(TaskbarEdge::kBottom)) {
        case TaskbarEdge::kTop:
            return {primary.left, primary.top, primary.right, primary.top + t};
        case TaskbarEdge::kLeft:
            return {primary.left, primary.top, primary.left + t, primary.bottom};
        case TaskbarEdge::kRight:
            return {primary.right - t, primary.top, primary.right, primary.bottom};
        case TaskbarEdge::kBottom:
            break;
    }
    // Thickness 40 on a primary of {0, 0, 1920, 1080} gives {0, 1040, 1920, 1080}.
    return {primary.left, primary.bottom - t, primary.right, primary.bottom};
}

}  // namespace lkptool
