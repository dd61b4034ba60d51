// SPDX-License-Identifier: MIT
// The keys a view names at the foot of the program's main window (the frame in the task list),
// where the window's status bar is, while no scan's progress is shown there: the terminal view's
// bottom line. The program names them, as its templates name its controls; the layer knows no
// program.
//
// Threads: main thread only.
#pragma once

#include <string>

namespace winmodel {

// "F1 Help  Tab Next  ..."; empty (the default): none.
void set_key_hints(std::string hints);
const std::string& key_hints();

}  // namespace winmodel
