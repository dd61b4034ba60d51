// SPDX-License-Identifier: MIT
// Frame and control placement on the terminal (see frame_layout.h).
//
// Threads: main thread only.
#include "platform/terminal/frame_layout.h"

#include <algorithm>

#include "platform/window/win_styles.h"

namespace termview {
namespace {

// Collects the visible frames and works out where a frame and its controls stand on the screen.
// lay_out_frame sizes the outer rectangle, takes one cell off each side for the border, has
// lay_out place the controls within the client and then shifts them to screen coordinates.
// shape_of chooses how many rows a control takes from its kind and, for statics, its style. A
// frame centred over an owner needs the owner's layout first.
RowShape shape_of(const winmodel::Window& control) {
    switch (control.kind()) {
        case winmodel::WindowKind::ListBox:
            return RowShape::block;
        case winmodel::WindowKind::ComboBox:
            return RowShape::top_line;
        case winmodel::WindowKind::Static:
            return (control.style & SS_KIND_MASK) == SS_TEXT ? RowShape::centre : RowShape::block;
        default:
            return RowShape::centre;
    }
}

bool is_shown_control(const winmodel::Window& w) {
    using winmodel::WindowKind;
    return (w.style & WS_VISIBLE) && w.kind() != WindowKind::Menu &&
           w.kind() != WindowKind::Frame && w.kind() != WindowKind::HelpInstance;
}

}  // namespace

std::vector<const winmodel::Window*> shown_frames() {
    std::vector<const winmodel::Window*> frames;
    const winmodel::Model* m = winmodel::model();
    if (m == nullptr) {
        return frames;
    }
    for (const auto& [handle, window] : m->windows) {
        if (window->kind() == winmodel::WindowKind::Frame && (window->style & WS_VISIBLE)) {
            // These pointers are borrowed from the model and hold only while it keeps the windows.
            frames.push_back(window.get());
        }
    }
    std::sort(frames.begin(), frames.end(),
              [](const auto* a, const auto* b) { return a->handle < b->handle; });
    return frames;
}

CellRect centred_over(const CellRect& over, int cols, int rows, int screen_cols, int screen_rows) {
    CellRect r{over.col + (over.cols - cols) / 2, over.row + (over.rows - rows) / 2, cols, rows};
    // The limit to the right edge comes before the limit to 0, so a frame wider than the screen
    // starts at column 0 and runs off the right. On 80 columns, 30 centred over 20 at column 60
    // gives 55, pulled back to 50.
    r.col = std::max(0, std::min(r.col, screen_cols - cols));
    r.row = std::max(0, std::min(r.row, screen_rows - rows));
    return r;
}

FrameLayout lay_out_frame(const winmodel::Window& frame, int screen_cols, int screen_rows,
                          const FrameLayout* owner) {
    FrameLayout layout;
    layout.frame = frame.handle;
    const CellRect base = client_cells(frame.cx, frame.cy);
    const ULONG fcf = std::get<winmodel::FrameState>(frame.state).frame_flags;
    const bool fills = (fcf & FCF_TASKLIST) != 0;
    if (fills) {
        // Never smaller than the template plus its border: 282 x 135 units need 73 x 24 cells, so
        // an 80 x 24 screen gives a client of 78 x 22.
        layout.outer = {0, 0, std::max(screen_cols, base.cols + 2),
                        std::max(screen_rows, base.rows + 2)};
    } else {
        const CellRect screen{0, 0, screen_cols, screen_rows};
        layout.outer = centred_over(owner ? owner->outer : screen, base.cols + 2, base.rows + 2,
                                    screen_cols, screen_rows);
    }
    layout.client = {layout.outer.col + 1, layout.outer.row + 1, layout.outer.cols - 2,
                     layout.outer.rows - 2};

    std::vector<const winmodel::Window*> controls;
    std::vector<LayoutItem> items;
    for (HWND child : frame.children) {
        // A child handle may have no window; it is skipped, like hidden controls.
        const winmodel::Window* w = winmodel::find_window(child);
        if (w == nullptr || !is_shown_control(*w)) {
            continue;
        }
        // Only a frame that fills the screen can have room to spare; elsewhere the client is
        // exactly the template's size.
        const bool stretches =
            fills && w->kind() == winmodel::WindowKind::ListBox && (w->style & LS_HORZSCROLL);
        // Both vectors grow together, and lay_out keeps the order, so index i below means the same
        // control in controls and cells.
        controls.push_back(w);
        items.push_back({w->x, w->y, w->cx, w->cy, shape_of(*w), stretches});
    }
    const std::vector<CellRect> cells =
        lay_out(items, frame.cx, frame.cy, layout.client.cols, layout.client.rows);
    for (size_t i = 0; i < controls.size(); ++i) {
        CellRect c = cells[i];
        c.col += layout.client.col;
        c.row += layout.client.row;
        layout.controls.push_back({controls[i]->handle, c});
    }
    return layout;
}

}  // namespace termview
