// SPDX-License-Identifier: MIT
// The progress line kept on a terminal, and the one lock that keeps every other line written to
// that terminal apart from it: standard error while `--scan` runs, or a test's descriptor.
//
// The line is drawn in place with a carriage return, the text, and blanks over what is left of
// the longer text before it; erased with a carriage return, blanks over the columns it took (and
// the two after it, where the terminal echoes ^C) and a carriage return. The cursor then stands at
// the start of an empty line, where the next line of any writer begins, so what stays on the screen
// is what would be there without the line. Blanks rather than an erase sequence: every terminal,
// TERM=dumb too, takes them alike.
//
// Every writer of other output that may reach the terminal while the line is shown (a line on
// standard error, a JSON Lines record on standard output or a stream) holds a Hold while it
// writes: taking it erases the line, and the line is not drawn again before it is released.
// The writer makes its output reach its descriptor before it releases the hold (standard error
// is unbuffered; a stream is flushed). While a scan runs, those writers are scan control's lines
// on standard error, the JSON report's records on a terminal and the lines of the run's end; the
// program's other lines on standard error come before a scan starts or after its line is gone.
//
// Threads: any; show, erase, print and every Hold are serialised by the line's lock.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

class TerminalLine {
  public:
    explicit TerminalLine(int fd) : fd_(fd) {}
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    // The terminal's width in columns, or 0 when the descriptor is no terminal or tells none.
    size_t width() const;

    // Draws text (no control character), columns wide, in place of the line shown before.
    void show(std::string_view text, size_t columns);

    // Erases the line; nothing when none is shown.
    void erase();

    // Erases the line unless another thread holds the lock, for a process about to end at once
    // (a second exit signal): it cannot wait for a writer that may never go on.
    void erase_unless_held();

    // Writes text and a line feed as a line of its own, for a descriptor that is no terminal.
    void print(std::string_view text);

    // Held by every other writer while it writes (see above).
    class Hold {
      public:
        explicit Hold(TerminalLine& line);
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        std::lock_guard<std::mutex> lock_;
    };

  private:
    void erase_held();
    size_t within_width(size_t columns) const;

    std::mutex lock_;
    const int fd_;
    size_t shown_ = 0;  // columns from the line's start to the cursor, at its end or after the
                        // blanks that covered a longer text; 0 when no line is shown
};

// The line of standard error.
TerminalLine& standard_error_line();

// A Hold on the line of standard error.
class StandardErrorHold {
  public:
    StandardErrorHold() : hold_(standard_error_line()) {}

  private:
    TerminalLine::Hold hold_;
};
