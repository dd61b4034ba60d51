// SPDX-License-Identifier: MIT
// The extension list of the main dialog (a drop-down combo box) and its Add/Del button.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// Limits the entry to 3 characters, fills the list with the extensions of the settings in their
// order and selects the first.
void fill_extension_list(HWND dialog);

// Add/Del: the text of the entry is added when no item begins with it (case counts), or the
// first item that begins with it is deleted after the user agrees. The last extension is never
// deleted, and no more than max_extensions are added. The settings' extension table follows the
// list.
void on_add_delete(HWND dialog);

// A ready choice of the Drives dialog that watches every file: the list becomes the one extension
// "*", selected, and the settings follow it; settings_changed is set, as Add/Del sets it.
void set_every_file_extension(HWND dialog);
