// SPDX-License-Identifier: MIT
// Dialog units to character cells, and the layout of a dialog's controls in cells. One column is
// four dialog units (a character's width, as in the templates) and one row six (a little less
// than a character's eight, so that the main window's template of 282 x 135 units fits a client
// of 71 x 22 cells: with its border, an 80 x 24 terminal). Rows count from the top of the client,
// templates from the bottom.
//
// A dialog shown larger than its template (the main window fills the terminal) gives the extra
// room to its stretching controls: they share the extra width and split the extra height; the
// other controls keep their place relative to the stretching ones when they sit in the same
// columns, and relative to the nearest edge of the dialog otherwise.
//
// Threads: any thread (pure functions).
#pragma once

#include <vector>

#include "platform/window/win_types.h"

namespace termview {

constexpr LONG du_per_column = 4;
constexpr LONG du_per_row = 6;

// A rectangle of cells; row 0 is the top.
struct CellRect {
    int col = 0;
    int row = 0;
    int cols = 0;
    int rows = 0;
};

// How a control occupies rows.
enum class RowShape {
    block,     // every row between its top and bottom edges (lists, filled rectangles)
    centre,    // one row, the one of its vertical centre (buttons, texts, entry fields)
    top_line,  // one row at its top edge (the entry of a drop-down combo box)
};

struct LayoutItem {
    LONG x = 0;  // dialog units from the dialog's lower left
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    RowShape shape = RowShape::block;
    bool stretches = false;  // takes a share of the extra room
};

// The client of a dialog template cx by cy dialog units, in cells (cols, rows set).
CellRect client_cells(LONG cx, LONG cy);

// Places the items of a template cx by cy units in a client of client_cols by client_rows cells;
// a client smaller than client_cells(cx, cy) lays out as that size (the caller clips). The
// result has one rectangle per item, in the items' order, relative to the client.
std::vector<CellRect> lay_out(const std::vector<LayoutItem>& items, LONG cx, LONG cy,
                              int client_cols, int client_rows);

}  // namespace termview
