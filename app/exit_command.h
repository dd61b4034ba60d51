// SPDX-License-Identifier: MIT
// Exit of the main dialog (the Exit button, closing the window, a signal, and the End option at
// the end of a scan).
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

// The main dialog's initialisation: no Exit under way.
void init_exit();

// Stops a running scan, offers to save changed settings, and asks "Do you really want to exit?"
// unless the End option is on. On Yes the dialog is dismissed with 1 at once, or, while a scan is
// in progress, when its end of scan has run (threads ended, index closed, end line, report). An
// Exit that arrives while the questions of another are open, or while it waits for the scan, does
// nothing.
void on_exit(HWND dialog);

// True while Exit asks its questions or waits for the end of the scan.
bool exit_under_way();

// The end of a scan: dismisses the dialog when Exit waits for it. True when it did.
bool finish_waiting_exit(HWND dialog);

// Ends the program without a question, for a run that has nobody to answer one: dismisses the
// dialog now, or when the running scan has ended. Settings are not saved.
void end_without_asking(HWND dialog);

// After WM_QUIT (a signal) has ended the dialog's run: stops a running scan as Cancel does, and
// processes what its threads post until its end of scan has run (index written back, end line,
// report). Asks nothing and saves nothing.
void finish_after_quit(HWND dialog);
