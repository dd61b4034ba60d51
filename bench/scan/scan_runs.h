// SPDX-License-Identifier: MIT
// Whole scans as the Start command runs them, for the benchmarks: one thread per pattern through
// the window services, the index opened before and closed after, timed from the open to the
// close; and the files such a scan checks, counted with their bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "app/list_poster.h"
#include "app/shell_ids.h"
#include "platform/kernel/process.h"
#include "platform/window/headless_view.h"
#include "platform/window/model.h"
#include "platform/window/win.h"
#include "scan/index_adapter.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/scan_threads.h"

namespace bench {

struct ScanRun {
    double seconds = 0;
    int64_t files = 0;  // files checked
};

// The dialog procedure of a benchmark scan: ends the modal loop when every thread has ended.
MRESULT scan_dialog_procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void expect_thread_ends(int32_t launched);

// One scan of drives (letters, "C" unless given) with the given patterns ("*.EXE", ...) as the
// main window runs it, with readers file readers per thread (0: automatic, 1: none), shown by a
// view of type View, on the index of the current directory.
template <class View = winmodel::HeadlessView>
ScanRun timed_scan(const std::vector<std::string>& patterns, uint32_t readers = 0,
                   const std::string& drives = "C") {
    View view;
    winmodel::configure({&view, std::is_same_v<View, winmodel::HeadlessView>});
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, scan_dialog_procedure, 0, 1, nullptr);
    ListPoster poster;
    poster.set_windows(ListPoster::of_dialog(dialog));
    ScanRequest request;
    request.drives = drives;
    request.patterns = patterns;
    request.readers = readers;
    request.output = &poster;
    const auto start = std::chrono::steady_clock::now();
    status_line_count = 0;
    index_open(max_path_length);
    scan_active = 1;
    const int32_t launched = launch_scan_threads(request);
    expect_thread_ends(launched);
    if (launched > 0) {
        WinProcessDlg(dialog);
    }
    wait_scan_threads();
    scan_active = 0;
    index_close();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    winmodel::configure({});
    return {seconds.count(), scan_tally.checked.load()};
}

// The files a scan of drive (a letter) with pattern checks (the walk's rules: plain directories on
// the drive's file system, regular files that are not hidden), and their bytes.
struct WalkedFiles {
    int64_t files = 0;
    uint64_t bytes = 0;
};
WalkedFiles walked_files(const std::string& pattern, char drive = 'C');

}  // namespace bench
