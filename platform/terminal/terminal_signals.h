// SPDX-License-Identifier: MIT
// The signals a terminal program has to take itself: SIGWINCH (the terminal changed size),
// SIGTSTP (Ctrl+Z: suspend with the terminal restored) and SIGCONT (continued: draw again) only
// set a flag and write a byte to the view's wake pipe, so the main thread acts on them in its
// wait; SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL write the terminal's reset sequence and put
// back the terminal modes of the start (write(2) and tcsetattr are async-signal-safe; endwin is
// not), then end the process with the same signal.
//
// Threads: the handlers run on any thread; install and remove on the main thread.
#pragma once

#include <termios.h>

#include <string>

namespace termview {

// What the handlers have seen since the last take_terminal_events.
constexpr int terminal_resized = 1;
constexpr int terminal_suspend = 2;
constexpr int terminal_continued = 4;

// Installs the handlers. wake_fd is the write end of a non-blocking pipe; reset is written to
// standard output and modes put back on standard input on a fatal signal.
void install_terminal_signals(int wake_fd, const std::string& reset, const termios& modes);
// Puts back the handlers that were there before.
void remove_terminal_signals();
// The events seen (terminal_* bits), cleared.
int take_terminal_events();
// Ctrl+Z on the main thread: gives the terminal back with give_back_terminal, then stops the
// process with SIGTSTP's default action; returns when it is continued, with the handler in place
// again. The process stops exactly once: when the shell has already taken the terminal (it saw
// the rest of the process group stop, say the make that started the program), the terminal is
// left to it; and giving it back never stops the process for terminal output (SIGTTOU).
void suspend_process(void (*give_back_terminal)());

}  // namespace termview
