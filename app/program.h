// The program: start-up with the single-instance guard, the main dialog with its icon and help,
// and the tear-down in reverse order.
#pragma once

// Runs the program with the view already configured (winmodel::configure); headless when the
// view is the window services' own headless one. Returns the exit code: 0 after the main dialog
// was dismissed, 2 when headless with neither the Start option nor the timer on (there is nothing
// it could ever do; standard error says so). A second copy never returns: it shows "Only one copy
// of FILEWARD can be run" and ends the process with 1.
int run_program(bool headless);
