// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP for the program: the first one ends it without asking anything, in
// whatever state it is (WM_QUIT to the message queue: every open message box and dialog ends, and
// the program stops a running scan as Cancel does and ends when the scan has); a second one ends
// the process at once.
//
// The signals are blocked in every thread and taken by one watching thread with sigwait, so no
// handler ever runs inside the window services.
#pragma once

#include "platform/window/win_types.h"

// Blocks the exit signals in the calling thread and in every thread it starts from now on. Call
// first thing in main, before any other thread exists.
void block_exit_signals();

// Starts the watching thread for the message queue; stop_signal_watch ends it. At most one runs.
// The first signal posts WM_QUIT to queue; a second one ends the process with 128 + its number.
void start_signal_watch(HMQ queue);
void stop_signal_watch();
