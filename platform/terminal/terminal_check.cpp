// SPDX-License-Identifier: MIT
// The terminal check (see terminal_check.h).
//
// Threads: main thread only.
#include "platform/terminal/terminal_check.h"

#include <unistd.h>

#include <cstdlib>

// curses comes after the project's headers: it defines TRUE and FALSE as macros.
#include <curses.h>
#include <term.h>

namespace termview {

TerminalRefusal check_terminal() {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        return TerminalRefusal::not_a_terminal;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        return TerminalRefusal::no_type;
    }
    // setupterm only reads the entry (with an error code, it neither prints nor exits); the
    // entry is freed again, so the view's newterm starts from nothing.
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        return error == 1 ? TerminalRefusal::no_cursor_addressing  // a hard-copy terminal
                          : TerminalRefusal::unknown_type;
    }
    const char* cup = tigetstr("cup");
    const bool addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    return addressing ? TerminalRefusal::none : TerminalRefusal::no_cursor_addressing;
}

}  // namespace termview
