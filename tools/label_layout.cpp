#include "tools/label_layout.h"

#include <algorithm>
#include <cmath>

namespace lkptool {

namespace {

constexpr double kLargest = 9.0e15;  // beyond any desktop coordinate, within an int64
// A box over more grid cells than this is kept in a list of its own that
// every question looks at.
constexpr std::int64_t kMostCells = 4096;

std::int64_t CellIndex(double v, double cell) {
    return static_cast<std::int64_t>(std::floor(std::clamp(v / cell, -kLargest, kLargest)));
}

}  // namespace

Box TextBox(double x, double y, double width, double size, int anchor) {
    const double left = anchor == 1 ? x - width / 2 : anchor == 2 ? x - width : x;
    // A monospaced font's letters reach about 0.8 em above the baseline
    // (capitals, accents) and 0.25 em below (descenders).
    return {left, y - 0.8 * size, left + width, y + 0.25 * size};
}

bool SegmentCrosses(double x1, double y1, double x2, double y2, const Box& box) {
    // Liang-Barsky: clip the segment to the box; it crosses when some part stays.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x1 - box.left, box.right - x1, y1 - box.top, box.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

LabelLayout::Cells LabelLayout::CellsOf(const Box& box) const {
    return {CellIndex(box.left, m_cell), CellIndex(box.top, m_cell), CellIndex(box.right, m_cell),
            CellIndex(box.bottom, m_cell)};
}

template <class F>
bool LabelLayout::AnyNear(const Box& box, F f) const {
    for (const std::size_t i : m_large) {
        if (f(i)) return true;
    }
    const Cells cells = CellsOf(box);
    // A box over many cells is tested against every box instead.
    if ((cells.x1 - cells.x0 + 1) * (cells.y1 - cells.y0 + 1) > kMostCells) {
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            if (f(i)) return true;
        }
        return false;
    }
    for (std::int64_t x = cells.x0; x <= cells.x1; ++x) {
        for (std::int64_t y = cells.y0; y <= cells.y1; ++y) {
            const auto found = m_grid.find({x, y});
            if (found == m_grid.end()) continue;
            for (const std::size_t i : found->second) {
                if (f(i)) return true;
            }
        }
    }
    return false;
}

void LabelLayout::Add(const Box& box) {
    const std::size_t index = m_boxes.size();
    m_boxes.push_back(box);
    const Cells cells = CellsOf(box);
    if ((cells.x1 - cells.x0 + 1) * (cells.y1 - cells.y0 + 1) > kMostCells) {
        m_large.push_back(index);
        return;
    }
    for (std::int64_t x = cells.x0; x <= cells.x1; ++x) {
        for (std::int64_t y = cells.y0; y <= cells.y1; ++y) m_grid[{x, y}].push_back(index);
    }
}

bool LabelLayout::IsFree(const Box& box) const {
    if (AnyNear(box, [&](std::size_t i) { return m_boxes[i].Intersects(box); })) return false;
    return std::none_of(m_lines.begin(), m_lines.end(),
                        [&](const Line& l) { return SegmentCrosses(l.x1, l.y1, l.x2, l.y2, box); });
}

bool LabelLayout::IsClear(double x1, double y1, double x2, double y2, double margin) const {
    return std::none_of(m_boxes.begin(), m_boxes.end(), [&](const Box& box) {
        return SegmentCrosses(x1, y1, x2, y2, box.Grown(margin));
    });
}

}  // namespace lkptool
