// SPDX-License-Identifier: MIT
// The progress of a `--scan` run on standard error: while its scan runs, the line that the
// progress record gives (app/scan_progress.h, the record the window's status bar reads), drawn
// in place on a terminal at most four times a second (app/cli/terminal_line.h), or printed as a
// plain line once a second where standard error is no terminal and the line was asked for. The
// line goes when the scan ends, before anything else of its end is written. The main dialog's
// progress timer gives the ticks; the text is app/cli/progress_text.h.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "platform/window/win_types.h"

// How a run shows its progress.
enum class ProgressMode : uint8_t {
    off,
    in_place,  // the line on a terminal
    plain,     // lines of their own, once a second
};

// What the command line asked for.
enum class ProgressWish : uint8_t { automatic, on, off };

// The progress of a run: only --scan has one. Asked for (on), it is the line on a terminal and
// plain lines elsewhere; by default it is the line when standard error is a terminal, not with
// --quiet and not when standard error is the journal; off, none.
ProgressMode progress_mode(bool scan, bool quiet, ProgressWish wish, bool error_is_terminal,
                           bool error_is_journal);

// Sets the progress of this run (before the main dialog is loaded; off until then).
void set_progress_mode(ProgressMode mode);

// Once a scan's threads are launched: the progress starts from the record as it is now.
void start_progress_display(HWND dialog);

// WM_TIMER of the progress timer: draws or prints the line when it is due.
void on_progress_timer(HWND dialog);

// At the end of a scan, first: the timer stops and the line is erased.
void stop_progress_display(HWND dialog);
