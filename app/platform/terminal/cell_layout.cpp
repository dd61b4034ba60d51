// The layout of a dialog in cells (see cell_layout.h).
//
// Threads: any thread.
#include "app/platform/terminal/cell_layout.h"

#include <algorithm>

namespace termview {
namespace {

// du / per rounded to the nearest cell, halves up, for du >= 0.
int nearest(LONG du, LONG per) {
    // Adding half of per before the integer division does the rounding: with 4 units per column, 9
    // units give 11 / 4 = 2 and 10 give 12 / 4 = 3.
    return static_cast<int>((std::max<LONG>(du, 0) + per / 2) / per);
}

struct Span {
    int start = 0;
    int end = 0;  // exclusive
};

// Rounds both edges instead of the start and the width, so controls that touch in dialog units
// share a cell edge. With x = 5 and cx = 5 the span is columns 1 to 3.
Span base_columns(const LayoutItem& item) {
    return {nearest(item.x, du_per_column), nearest(item.x + item.cx, du_per_column)};
}

Span base_rows(const LayoutItem& item, LONG dialog_cy) {
    // Turns the template's upward y into a distance from the top: in a dialog 135 units high, y =
    // 100 and cy = 20 give 15.
    const LONG top = dialog_cy - (item.y + item.cy);
    switch (item.shape) {
        case RowShape::centre: {
            const int row = static_cast<int>(std::max<LONG>(top + item.cy / 2, 0) / du_per_row);
            return {row, row + 1};
        }
        case RowShape::top_line: {
            const int row = static_cast<int>(std::max<LONG>(top + 5, 0) / du_per_row);
            return {row, row + 1};
        }
        case RowShape::block:
            break;
    }
    return {nearest(top, du_per_row), nearest(dialog_cy - item.y, du_per_row)};
}

bool overlaps(Span a, Span b) {
    return a.start < b.end && b.start < a.end;
}

// The stretching items' rows, top first, each with the extra rows it takes.
struct Band {
    Span rows;
    int growth = 0;
};

// Where a row edge of a control in the stretching columns goes: down by the growth of every
// stretching item that ends at or above it.
int shifted_row(int edge, const std::vector<Band>& bands) {
    int shift = 0;
    for (const Band& band : bands) {
        if (band.rows.end <= edge) {
            shift += band.growth;
        }
    }
    return edge + shift;
}

}  // namespace

CellRect client_cells(LONG cx, LONG cy) {
    // Rows are rounded down while columns go to the nearest: 282 x 135 units give 284 / 4 = 71
    // columns and 135 / 6 = 22 rows, where rounding to the nearest would give 23.
    return {0, 0, nearest(cx, du_per_column), static_cast<int>(std::max<LONG>(cy, 0) / du_per_row)};
}

std::vector<CellRect> lay_out(const std::vector<LayoutItem>& items, LONG cx, LONG cy,
                              int client_cols, int client_rows) {
    const CellRect base = client_cells(cx, cy);
    const int extra_cols = std::max(0, client_cols - base.cols);
    const int extra_rows = std::max(0, client_rows - base.rows);

    Span stretch_cols{0, 0};
    std::vector<Band> bands;
    for (const LayoutItem& item : items) {
        if (!item.stretches) {
            continue;
        }
        const Span c = base_columns(item);
        stretch_cols = bands.empty() ? c
                                     : Span{std::min(stretch_cols.start, c.start),
                                            std::max(stretch_cols.end, c.end)};
        bands.push_back({base_rows(item, cy), 0});
    }
    std::sort(bands.begin(), bands.end(),
              [](const Band& a, const Band& b) { return a.rows.start < b.rows.start; });
    for (size_t i = 0; i < bands.size(); ++i) {
        const int share = extra_rows / static_cast<int>(bands.size());
        // The last (lowest) one also takes what does not divide evenly.
        bands[i].growth = i + 1 == bands.size() ? extra_rows - share * static_cast<int>(i) : share;
    }

    std::vector<CellRect> out;
    out.reserve(items.size());
    for (const LayoutItem& item : items) {
        Span c = base_columns(item);
        Span r = base_rows(item, cy);
        if (!bands.empty()) {
            const auto move_col = [&](int edge) {
                return edge >= stretch_cols.end ? edge + extra_cols : edge;
            };
            c = {move_col(c.start), move_col(c.end)};
            if (overlaps(base_columns(item), stretch_cols)) {
                r = {shifted_row(r.start, bands), shifted_row(r.end, bands)};
                if (item.shape != RowShape::block) {
                    r.end = r.start + 1;
                }
            } else if (item.shape == RowShape::block && r.end - r.start > base.rows * 3 / 4) {
                r.end += extra_rows;  // a control down most of the dialog's height grows with it
            } else if (r.start + r.end > base.rows) {
                r = {r.start + extra_rows, r.end + extra_rows};  // nearer the bottom edge
            }
        }
        out.push_back(
            {c.start, r.start, std::max(0, c.end - c.start), std::max(0, r.end - r.start)});
    }
    return out;
}

}  // namespace termview
