// SPDX-License-Identifier: MIT
// The view's folder chooser, for a dialog whose entry field holds a directory.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

namespace winmodel {

// Opens the running view's folder chooser for the entry field (title: the chooser's title, the
// field's text the folder it starts in) and returns at once; a folder the user chooses is typed
// into the field later, which then sends its EN_CHANGE. False when the view has no chooser (the
// headless and the terminal view) or field is no entry field: the caller lets the user type it.
bool choose_directory(HWND field, const char* title);

}  // namespace winmodel
