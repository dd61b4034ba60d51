// SPDX-License-Identifier: MIT
// What the program tells the user beside its dialogs, for the views to show as they can: the tray
// icon's tooltip and the desktop notification of an ended scan. The words are the program's
// (shell_texts.h); a view only decides how to show them.
//
// Threads: any (pure functions).
#pragma once

#include "platform/window/progress.h"

// Fills progress.tray_text, notice_summary and notice_body from its counts, its first findings
// and its minutes_to_next_scan:
//   tray_text       "Fileward: " and the progress title while a scan runs; "Next scan in H:MM"
//                   while the timer counts down; otherwise empty
//   notice_summary  once a scan has ended with a changed or removed file or a failure: "Fileward:
//                   4 changed files, 1 removed file, 1 failure" (the counts that are not 0);
//                   once its findings were put to a package database, the changed files it does
//                   not explain lead and those it does come last: "Fileward: 1 changed file not
//                   explained by packages, 1 failure; 3 changed files explained by packages"
//   notice_body     the first findings, one a line (those packages do not explain first, as
//                   first_findings_of_scan gives them), and "and N more" for the findings not
//                   named
void tell_beside_dialogs(winmodel::ScanProgress& progress);
