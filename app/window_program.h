// SPDX-License-Identifier: MIT
// The window program: the Qt window is a program of its own, fileward-window, which the package
// fileward-gui installs, so that the program `fileward` needs no Qt, X11 or Wayland library. A run
// for a person on a display hands itself over to the window program when it is installed.
#pragma once

#include <string>

// The window program's path: beside the running executable (a build tree), or where it is
// installed relative to the executable's folder (FILEWARD_WINDOW_RELATIVE, such as
// "../libexec/fileward-window"). "" when neither is an executable file.
std::string find_window_program();

// Replaces the process with the window program, with the same arguments and environment.
// Returns only when that could not be done: without a window program it says once on standard
// error how to get the window; when the window program cannot be started it says why. The run
// then goes on with the terminal view or without a view.
void hand_over_to_window(char** argv);
