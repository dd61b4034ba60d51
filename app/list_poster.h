// SPDX-License-Identifier: MIT
// The list poster: the adapter of the scan's output (scan/scan_output.h) that shows its results
// in the main dialog. Each result's lines go into the dialog's status and error lists, a thread's
// start and finish are told to the dialog, and a thread that could not be started sounds the
// error alarm. A result's lines may carry a tip beside them (LM_SETITEMTIP), which the window
// shows as their tooltip: the text of a line stays as the scan gave it.
//
// The scan threads' lines are posted: each result's group of posts, and the change of
// status_line_count that goes with it, is made inside the process's critical section, so the
// groups of different threads never interleave and the count stays in step with the status
// list. The posted texts are copied by WinPostMsg, so the result may go right after the call. A
// result of the main thread (a drive that is not available, a finding of the shell) is inserted
// at once, as the main window's own lines are, so it keeps its place among them.
//
// Threads: result from the main thread and the scan threads (scan_output.h says which gives
// what).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/shell_ids.h"
#include "platform/window/win_types.h"
#include "scan/scan_output.h"

// Lines put into the status list since Start; the index the status list is scrolled to.
// Writers: the main window (0 at Start, +1 for each of its own status lines; it adds lines only
// while no scan thread runs, or without touching the count) and the list poster in the scan
// threads, only inside the process's critical section (DosEnterCritSec), so a group of posts and
// its count change are one step. Readers: the same, for LM_SETTOPINDEX (the value passed is
// clamped to what a list index can hold; the list clamps it to its items). 64 bits: no scan can
// make it wrap.
extern std::atomic<int64_t> status_line_count;

class ListPoster final : public ScanOutput {
  public:
    // The lists the lines go into and the dialog told of the threads; 0 until set.
    struct Windows {
        HWND status_list = 0;
        HWND error_list = 0;
        HWND dialog = 0;
    };

    // The windows of the main dialog (or one made from its template): its status and error lists,
    // and itself.
    static Windows of_dialog(HWND dialog);

    // Main thread, while no scan thread runs.
    void set_windows(const Windows& windows) { windows_ = windows; }

    // A thread's start or finish line: posted to the status list, which is then scrolled to the
    // new count; then UM_THREAD_STARTED or UM_THREAD_ENDED (shell_ids.h) to the dialog. A drive
    // that is not available or a finding of the shell: its lines inserted as below, at once, the
    // status line counted without a scroll. A failed launch: the error alarm. Any other result:
    // its status line, scrolled to the count before it, then its directory line and its error
    // line into the error list, each when it is not empty.
    void result(const ScanResult& result) override;
    // The same, and a posted result's status and error lines get tip (none when empty).
    void result_with_tip(const ScanResult& result, const std::string& tip);

  private:
    Windows windows_;
};
