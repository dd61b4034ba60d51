// SPDX-License-Identifier: MIT
// Where the frames and their controls go on the terminal. A frame is a box: its top border holds
// the system menu mark and the title, and its client (the template's size in cells) is inside
// the border. The frame in the task list (the main window) fills the terminal and gives the extra
// room to its list boxes that scroll horizontally (the status and error lists); the other frames
// keep their template size and are centred over their owner.
//
// Threads: main thread only (it reads the window model).
#pragma once

#include <vector>

#include "platform/terminal/cell_layout.h"
#include "platform/window/model.h"

namespace termview {

struct PlacedControl {
    HWND handle = 0;
    CellRect cells;  // on the screen
};

struct FrameLayout {
    HWND frame = 0;
    CellRect outer;                       // with the border, on the screen
    CellRect client;                      // inside the border
    std::vector<PlacedControl> controls;  // shown controls, in creation order
};

// The columns of the system menu mark "[-]" in the top border, from outer.col.
constexpr int system_mark_col = 1;
constexpr int system_mark_cols = 3;

// The visible frames, oldest first (owners before the dialogs they own).
std::vector<const winmodel::Window*> shown_frames();

// The layout of frame on a screen_cols by screen_rows terminal; owner is the layout of the
// frame's owner, or null.
FrameLayout lay_out_frame(const winmodel::Window& frame, int screen_cols, int screen_rows,
                          const FrameLayout* owner);

// A box of cols by rows centred over over, kept on the screen.
CellRect centred_over(const CellRect& over, int cols, int rows, int screen_cols, int screen_rows);

}  // namespace termview
