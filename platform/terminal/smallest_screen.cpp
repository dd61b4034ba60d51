// SPDX-License-Identifier: MIT
// The smallest terminal of the view (see smallest_screen.h).
//
// Threads: main thread only.
#include "platform/terminal/smallest_screen.h"

#include <algorithm>
#include <cwchar>

#include "platform/terminal/cell_layout.h"
#include "platform/terminal/cell_text.h"
#include "platform/terminal/frame_layout.h"
#include "platform/terminal/terminal_texts.h"

namespace termview {

// Takes the largest columns and the largest rows over the shown frames separately, starting from
// the fixed minimum, and words the notice for a terminal that falls short of the result.
ScreenSize smallest_screen() {
    ScreenSize size{smallest_cols, smallest_rows};
    for (const winmodel::Window* frame : shown_frames()) {
        const CellRect client = client_cells(frame->cx, frame->cy);
        // One border cell on each side: a client of 90 x 20 cells needs 92 x 22, which gives 92 x
        // 24 here.
        size.cols = std::max(size.cols, client.cols + 2);
        size.rows = std::max(size.rows, client.rows + 2);
    }
    return size;
}

std::wstring too_small_notice(const std::string& program_name, ScreenSize needed, int cols,
                              int rows) {
    const std::wstring name = cell_text(program_name);
    wchar_t notice[256];
    const int length = std::swprintf(notice, std::size(notice), too_small_format, name.c_str(),
                                     needed.cols, needed.rows, cols, rows);
    // swprintf returns a negative value, not a cut length, when the text does not fit.
    return length < 0 ? std::wstring() : std::wstring(notice, static_cast<size_t>(length));
}

}  // namespace termview
