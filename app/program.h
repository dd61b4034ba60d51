// SPDX-License-Identifier: MIT
// The program: start-up with the single-instance guard, the main dialog with its icon and help,
// and the tear-down in reverse order.
#pragma once

// Runs the program with the view already configured (winmodel::configure); headless when the
// view is the window services' own headless one. Returns the exit status of the run
// (run_outcome.h), after one line on standard error that says why when it is not 0. A second
// copy shows "Only one copy of FILEWARD can be run" and returns 1 without loading the main
// dialog; an unusable drive map returns 3 the same way. SIGINT, SIGTERM and SIGHUP end the run
// without a question (signal_watch.h); it then returns what its scans found.
int run_program(bool headless);
