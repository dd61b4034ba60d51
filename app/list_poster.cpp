// SPDX-License-Identifier: MIT
// The list poster (see list_poster.h).
#include "app/list_poster.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/kernel/dos.h"
#include "platform/window/win.h"

std::atomic<int64_t> status_line_count{0};

namespace {

// Holds the process's critical section for one group of posts.
class CriticalSection {
  public:
    CriticalSection() { DosEnterCritSec(); }
    ~CriticalSection() { DosExitCritSec(); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
};

void post_line(HWND list, const std::string& line) {
    WinPostMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(line.c_str()));
}

// The tip of the line posted last to list, when there is one: posted to the same list right
// after its line, so it lands on that line.
void post_tip(HWND list, const std::string& tip) {
    if (!tip.empty()) {
        WinPostMsg(list, LM_SETITEMTIP, MPFROMSSHORT(LIT_END), MPFROMP(tip.c_str()));
    }
}

// A list index is a LONG; the list itself clamps it to its last item.
void post_top_index(HWND list, int64_t index) {
    const auto top =
        static_cast<LONG>(std::clamp<int64_t>(index, 0, std::numeric_limits<LONG>::max()));
    WinPostMsg(list, LM_SETTOPINDEX, MPFROMLISTINDEX(top), MPVOID);
}

void post_thread_line(HWND status_list, const std::string& line) {
    CriticalSection section;
    post_line(status_list, line);
    post_top_index(status_list, ++status_line_count);
}

void post_group(HWND status_list, HWND error_list, const ScanResult& result,
                const std::string& tip) {
    CriticalSection section;
    if (!result.status.empty()) {
        post_line(status_list, result.status);
        post_tip(status_list, tip);
        post_top_index(status_list, status_line_count++);
    }
    if (!result.error.empty()) {
        if (!result.directory.empty()) {
            post_line(error_list, result.directory);
        }
        post_line(error_list, result.error);
        post_tip(error_list, tip);
    }
}

// A result of the main thread: its lines inserted at once, so they keep their place among the
// main window's own lines, which are inserted too.
void insert_group(HWND status_list, HWND error_list, const ScanResult& result) {
    const auto insert = [](HWND list, const std::string& line) {
        WinSendMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(line.c_str()));
    };
    if (!result.status.empty()) {
        insert(status_list, result.status);
        ++status_line_count;
    }
    if (!result.error.empty()) {
        if (!result.directory.empty()) {
            insert(error_list, result.directory);
        }
        insert(error_list, result.error);
    }
}

}  // namespace

ListPoster::Windows ListPoster::of_dialog(HWND dialog) {
    return {WinWindowFromID(dialog, status_list_id), WinWindowFromID(dialog, error_list_id),
            dialog};
}

void ListPoster::result(const ScanResult& result) {
    result_with_tip(result, {});
}

void ListPoster::result_with_tip(const ScanResult& result, const std::string& tip) {
    switch (result.kind) {
        case ScanResultKind::thread_started:
            post_thread_line(windows_.status_list, result.status);
            WinPostMsg(windows_.dialog, UM_THREAD_STARTED, MPVOID, MPVOID);
            return;
        case ScanResultKind::thread_finished:
            post_thread_line(windows_.status_list, result.status);
            WinPostMsg(windows_.dialog, UM_THREAD_ENDED, MPVOID, MPVOID);
            return;
        case ScanResultKind::drive_unavailable:
        case ScanResultKind::shell_finding:
            insert_group(windows_.status_list, windows_.error_list, result);
            return;
        case ScanResultKind::launch_failed:
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            return;
        case ScanResultKind::file:
        case ScanResultKind::directory_failed:
        case ScanResultKind::removed:
            break;
    }
    post_group(windows_.status_list, windows_.error_list, result, tip);
}
