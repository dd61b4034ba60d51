// SPDX-License-Identifier: MIT
// The smallest terminal the view draws its windows on. Below it the view shows only a notice
// naming the size it needs, and leaves the keys unread until the terminal has grown: a window
// cut at the edge would hide buttons (Start, a dialog's OK) with no word of them. Ctrl+C and
// Ctrl+Z are the terminal's signals and act at any size.
//
// Threads: main thread only (it reads the window model).
#pragma once

#include <string>

namespace termview {

// The classic terminal, which holds the main window and every dialog of the program whole.
constexpr int smallest_cols = 80;
constexpr int smallest_rows = 24;

struct ScreenSize {
    int cols = 0;
    int rows = 0;
};

// At least smallest_cols x smallest_rows, and larger where a shown frame with its border needs
// more.
ScreenSize smallest_screen();

// The notice on a cols x rows terminal: "Fileward needs a terminal of at least 80 × 24 (now
// 60 × 20)".
std::wstring too_small_notice(const std::string& program_name, ScreenSize needed, int cols,
                              int rows);

}  // namespace termview
