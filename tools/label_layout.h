// Where the labels of a picture go so that none is printed over another: a
// record of the boxes placed so far (texts, badges) and of the connector
// lines between badges, asked whether a new box or line would touch one.
// Boxes are in the picture's (desktop) coordinates.
//
//   LabelLayout layout;
//   if (layout.IsFree(box)) layout.Add(box);
//   if (layout.IsClear(x1, y1, x2, y2, 4)) layout.AddLine(x1, y1, x2, y2);
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace lkptool {

// A box in desktop coordinates, in doubles so that text extents and margins
// need no rounding.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    bool Intersects(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    Box Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
    bool Inside(const Box& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right &&
               bottom <= outer.bottom;
    }
};

inline Box BoxOf(const RECT& rect) {
    return {static_cast<double>(rect.left), static_cast<double>(rect.top),
            static_cast<double>(rect.right), static_cast<double>(rect.bottom)};
}

// The box around a line of text at `size` (monospaced, MonospaceTextWidth)
// whose baseline starts, centres or ends at (x, y) as `anchor` is 0, 1 or 2.
Box TextBox(double x, double y, double width, double size, int anchor);

// Whether the segment from (x1, y1) to (x2, y2) passes through `box`.
bool SegmentCrosses(double x1, double y1, double x2, double y2, const Box& box);

class LabelLayout {
  public:
    // `cell` is the side of the grid squares boxes are filed under (about a
    // badge's size), so that a free place is found without looking at every
    // box placed.
    explicit LabelLayout(double cell) : m_cell(cell > 1 ? cell : 1) {}

    // Whether `box` touches no box placed so far and no line.
    bool IsFree(const Box& box) const;
    // Whether a line between the two points passes no box placed so far
    // closer than `margin`.
    bool IsClear(double x1, double y1, double x2, double y2, double margin) const;

    void Add(const Box& box);
    void AddLine(double x1, double y1, double x2, double y2) {
        m_lines.push_back({x1, y1, x2, y2});
    }

  private:
    struct Line {
        double x1, y1, x2, y2;
    };
    // The grid cells a box covers, as [first, last] in x and y.
    struct Cells {
        std::int64_t x0, y0, x1, y1;
    };
    Cells CellsOf(const Box& box) const;
    // Calls `f` with the index of each box filed in the cells of `box` (a box
    // in several cells comes more than once); stops when `f` returns true.
    template <class F>
    bool AnyNear(const Box& box, F f) const;

    double m_cell;
    std::vector<Box> m_boxes;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> m_grid;
    std::vector<std::size_t> m_large;  // boxes over too many cells to file
    std::vector<Line> m_lines;
};

}  // namespace lkptool
