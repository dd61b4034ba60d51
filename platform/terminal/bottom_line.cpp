// SPDX-License-Identifier: MIT
// The main window's bottom line (see bottom_line.h).
//
// Threads: main thread only.
#include "platform/terminal/bottom_line.h"

#include "platform/terminal/cell_text.h"
#include "platform/window/key_hints.h"
#include "platform/window/progress.h"

namespace termview {

BottomLine bottom_line(HWND frame) {
    winmodel::ScanProgress progress;
    if (winmodel::query_progress(frame, progress)) {
        const std::string line = winmodel::progress_line(progress);
        if (!line.empty()) {
            return {cell_text(line), progress.running};
        }
    }
    return {cell_text(winmodel::key_hints()), false};
}

}  // namespace termview
