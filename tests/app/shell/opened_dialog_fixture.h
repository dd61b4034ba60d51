// SPDX-License-Identifier: MIT
// The fixture of the suites of a dialog the main window opens (Options, Drives): the dialog and
// its fields, reached through the focus while it runs, and the steps that run inside it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell_fixture.h"

namespace shell_test {

// Public: the case tables' steps take the fixture and act through it.
class OpenedDialogTest : public ShellTest {
  public:
    // The dialog opened last: the frame of the control that holds the focus.
    HWND opened_dialog() const { return WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT); }
    HWND field(USHORT id) const { return WinWindowFromID(opened_dialog(), id); }
    void press(USHORT id) { winmodel::click_button(field(id)); }
    std::string field_text(USHORT id) const {
        std::string text(static_cast<size_t>(WinQueryWindowTextLength(field(id))) + 1, '\0');
        text.resize(static_cast<size_t>(
            WinQueryWindowText(field(id), static_cast<SHORT>(text.size()), text.data())));
        return text;
    }

    // Queues steps to run inside the dialog about to be opened, one per loop step (a message
    // box's loop takes a step too, so a step that opens a box does what follows the box itself);
    // the last step must end the dialog.
    void queue_steps(std::vector<std::function<void()>> steps) {
        for (auto& step : steps) {
            view.queue_input(std::move(step));
        }
    }
};

}  // namespace shell_test
