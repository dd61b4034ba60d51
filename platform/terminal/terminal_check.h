// SPDX-License-Identifier: MIT
// Whether the terminal of standard input and output can take the terminal view: both are
// terminals, TERM names a type terminfo knows, and that type can place the cursor (cup). A type
// without it (dumb, a printing terminal, an emulator that only scrolls) would get every row
// drawn one after another on a single line.
//
// Threads: main thread only (terminfo's current terminal is process-wide).
#pragma once

namespace termview {

enum class TerminalRefusal {
    none,                  // the terminal view can be used
    not_a_terminal,        // standard input or output is not a terminal
    no_type,               // TERM is not set, or empty
    unknown_type,          // terminfo has no entry for TERM
    no_cursor_addressing,  // TERM's entry cannot place the cursor
};

// Looks at the terminal without taking it: the terminal's modes and screen are left as they are.
TerminalRefusal check_terminal();

}  // namespace termview
