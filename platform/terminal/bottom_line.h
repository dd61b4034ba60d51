// SPDX-License-Identifier: MIT
// The bottom line of the main window (the frame in the task list), drawn in its lower border
// where the Qt window has its status bar: while a scan runs its progress, after a scan its
// summary, as the status bar words them (progress.h), and before the first scan the keys the
// program names (key_hints.h).
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/window/win_types.h"

namespace termview {

struct BottomLine {
    std::wstring text;
    bool scanning = false;  // a scan runs: the line changes without any change of the model
};

BottomLine bottom_line(HWND frame);

}  // namespace termview
