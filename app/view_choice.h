// Chooses the view that shows the program's windows.
#pragma once

#include <memory>

#include "app/platform/window/view.h"

// The view of one run of the program, made in main and destroyed before main returns, so that
// everything a view needs (the Qt application object) lives and dies inside main's scope.
class ChosenView {
  public:
    // The Qt window when window_wanted, the program was built with it and a display is available
    // (DISPLAY or WAYLAND_DISPLAY set, or QT_QPA_PLATFORM given); otherwise the window services'
    // own headless view. program is argv[0]; Qt takes its settings from its environment
    // variables, not from the command line, which is the program's own.
    ChosenView(const char* program, bool window_wanted);
    ~ChosenView();
    ChosenView(const ChosenView&) = delete;
    ChosenView& operator=(const ChosenView&) = delete;

    // The chosen view, or null for the headless one.
    winmodel::View* view() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;  // null for the headless view
};
