// SPDX-License-Identifier: MIT
// The narrow interface between the window model and a view (the headless view here, the Qt view
// in platform/qt/). The model tells the view what changed; the view reads windows through
// find_window, turns the user's actions into the input operations of input.h, and lets modal loops
// wait for events.
//
// Threads: wake() may be called from any thread (it comes from WinPostMsg); every other function
// is called on the main thread.
#pragma once

#include <string>

#include "platform/window/core.h"
#include "platform/window/help_manager.h"
#include "platform/window/model.h"

namespace winmodel {

class View : public EventSource {
  public:
    // The window has been entered into the table (its children come after it).
    virtual void window_created(const Window& window) = 0;
    // The window is about to leave the table.
    virtual void window_destroyed(const Window& window) = 0;
    virtual void window_changed(const Window& window, Change what) = 0;
    // A message box opened; it stays open until answer_message_box (input.h) answers it.
    virtual void message_box_opened(const MessageBoxRequest& box) = 0;
    virtual void message_box_closed(const MessageBoxRequest& box, USHORT answer) = 0;
    virtual void show_help_panel(const HelpPanelRequest& panel) = 0;
    virtual void alarm(USHORT kind) = 0;
    // A folder chooser for the entry field field, titled title, opened without a loop of its own;
    // a folder chosen is typed into the field (type_text, input.h). False when the view has none
    // (the headless and the terminal view: the user types the path into the field).
    virtual bool choose_directory(HWND field, const std::string& title) {
        (void)field;
        (void)title;
        return false;
    }
    // The screen size in dialog units.
    virtual LONG screen_width() const = 0;
    virtual LONG screen_height() const = 0;
};

}  // namespace winmodel
