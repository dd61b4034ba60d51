// SIGINT and SIGTERM for the program: the first one reaches the main dialog as WM_CLOSE does
// (Exit, which stops a running scan and lets it end cleanly, closing the index); a second one
// ends the process at once.
//
// The signals are blocked in every thread and taken by one watching thread with sigwait, so no
// handler ever runs inside the window services.
#pragma once

#include "app/platform/window/win_types.h"

// Blocks SIGINT and SIGTERM in the calling thread and in every thread it starts from now on.
// Call first thing in main, before any other thread exists.
void block_exit_signals();

// Starts the watching thread for dialog; stop_signal_watch ends it. At most one runs.
void start_signal_watch(HWND dialog);
void stop_signal_watch();
