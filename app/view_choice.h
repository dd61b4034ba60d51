// SPDX-License-Identifier: MIT
// Chooses the view that shows the program's windows.
#pragma once

#include <memory>
#include <string>

#include "platform/window/view.h"

// What the command line asks of the view.
enum class ViewWish {
    person,    // a view for a person: the Qt window, the terminal or headless, as available
    terminal,  // --terminal: the terminal view or nothing
    headless,  // --scan: no view that waits for a person
};

// DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM given: a run may have the Qt window.
bool display_available();

// The view of one run of the program, made in main and destroyed before main returns, so that
// everything a view needs (the Qt application object, the curses screen) lives and dies inside
// main's scope and the terminal is given back before main returns.
class ChosenView {
  public:
    // In this order: headless for ViewWish::headless; the terminal view for ViewWish::terminal;
    // the Qt window when the program was built with it and a display is available (DISPLAY or
    // WAYLAND_DISPLAY set, or QT_QPA_PLATFORM given); the terminal view when standard input and
    // output are terminals and of a type that can take it; otherwise the window services' own
    // headless view. program is argv[0]; Qt takes its settings from its environment variables,
    // not from the command line, which is the program's own.
    ChosenView(const char* program, ViewWish wish);
    ~ChosenView();
    ChosenView(const ChosenView&) = delete;
    ChosenView& operator=(const ChosenView&) = delete;

    // The chosen view, or null for the headless one.
    winmodel::View* view() const;
    // ViewWish::terminal could not be met: the program has no terminal view, or standard input
    // and output are not a terminal curses can use.
    bool terminal_refused() const { return terminal_refused_; }
    // Why the terminal view was tried and not taken, as a sentence for standard error ("the
    // terminal type TERM=dumb cannot place the cursor, ..."); empty when it was taken or not
    // tried. A run for a person on such a terminal goes on without a view.
    const std::string& terminal_problem() const { return terminal_problem_; }

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;  // null for the headless view
    bool terminal_refused_ = false;
    std::string terminal_problem_;
};
