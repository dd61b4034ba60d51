// SPDX-License-Identifier: MIT
// The layout of a dialog in cells (see cell_layout.h).
//
// Threads: any thread.
#include "platform/terminal/cell_layout.h"

#include <algorithm>

#include "platform/window/stretch_layout.h"

namespace termview {
namespace {

// du / per rounded to the nearest cell, halves up, for du >= 0.
int nearest(LONG du, LONG per) {
    // Adding half the divisor before dividing does the rounding: with 4 units to a column, 9 gives
    // 11 / 4 = 2 and 10 gives 12 / 4 = 3.
    return static_cast<int>((std::max<LONG>(du, 0) + per / 2) / per);
}

using winmodel::Span;

// Both edges are rounded, not the width, so controls that share an edge in units share it in
// cells: x 6 and cx 5 give columns 2 to 3, and a neighbour at x 11 starts at 3.
Span base_columns(const LayoutItem& item) {
    return {nearest(item.x, du_per_column), nearest(item.x + item.cx, du_per_column)};
}

Span base_rows(const LayoutItem& item, LONG dialog_cy) {
    // Turns the distance from the bottom into one from the top: in a dialog 135 high, y 100 and cy
    // 12 give 23, whose centre 29 falls in row 4.
    const LONG top = dialog_cy - (item.y + item.cy);
    switch (item.shape) {
        case RowShape::centre: {
            const int row = static_cast<int>(std::max<LONG>(top + item.cy / 2, 0) / du_per_row);
            return {row, row + 1};
        }
        case RowShape::top_line: {
            // Adding 5 before dividing by 6 rounds up to the next row start: 24 gives row 4, 25
            // gives row 5.
            const int row = static_cast<int>(std::max<LONG>(top + 5, 0) / du_per_row);
            return {row, row + 1};
        }
        case RowShape::block:
            break;
    }
    return {nearest(top, du_per_row), nearest(dialog_cy - item.y, du_per_row)};
}

}  // namespace

CellRect client_cells(LONG cx, LONG cy) {
    // Rows round down here: 135 units give 22 rows, where nearest would give 23.
    return {0, 0, nearest(cx, du_per_column), static_cast<int>(std::max<LONG>(cy, 0) / du_per_row)};
}

std::vector<CellRect> lay_out(const std::vector<LayoutItem>& items, LONG cx, LONG cy,
                              int client_cols, int client_rows) {
    const CellRect base = client_cells(cx, cy);
    std::vector<winmodel::StretchBox> boxes;
    boxes.reserve(items.size());
    for (const LayoutItem& item : items) {
        boxes.push_back({base_columns(item), base_rows(item, cy), item.stretches,
                         item.shape == RowShape::block});
    }
    std::vector<CellRect> out;
    out.reserve(items.size());
    for (const winmodel::StretchBox& box :
         winmodel::stretch_layout(boxes, base.cols, base.rows, client_cols, client_rows)) {
        out.push_back({box.cols.start, box.rows.start, std::max(0, box.cols.end - box.cols.start),
                       std::max(0, box.rows.end - box.rows.start)});
    }
    return out;
}

}  // namespace termview
