// SPDX-License-Identifier: MIT
// The terminal view's own texts, spelled as the screen shows them.
#pragma once

namespace termview {

// The notice of a terminal smaller than the smallest screen (smallest_screen.h): the program's
// name, the smallest columns and rows, and the terminal's own.
constexpr const wchar_t* too_small_format =
    L"%ls needs a terminal of at least %d \u00d7 %d (now %d \u00d7 %d)";

}  // namespace termview
