// The scan threads: launch_scan_threads and wait_scan_threads in the main thread, scan_thread in
// each scan thread.
#include "scan/scan_threads.h"

#include <sys/stat.h>

#include <vector>

#include "app/platform/kernel/dos.h"
#include "app/platform/window/win.h"
#include "scan/scan_posts.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"

ScanJob scan_job;

namespace {

// The stack a scan thread asks for; the walk keeps its levels on the heap, so this does not
// depend on the depth of the tree (begin_thread adds room for the C library and sanitizers).
constexpr ULONG scan_thread_stack = 8192;

// The idle-time class, 20 levels up within it.
constexpr SHORT idle_priority_change = 20;

// Threads of the last launch not yet waited for. Main thread only.
std::vector<TID> launched_threads;

// A drive list item is "[-C-]": its third character is the letter.
constexpr size_t drive_item_size = 8;
constexpr size_t drive_letter_at = 2;

std::string selected_drives(HWND dialog) {
    std::string drives;
    SHORT item = LIT_FIRST;
    for (;;) {
        const SHORT next = SHORTFROMMR(WinSendDlgItemMsg(
            dialog, scan_drive_list_id, LM_QUERYSELECTION, MPFROMSSHORT(item), MPVOID));
        // The selection is asked for in increasing order; anything else ends it.
        if (next == LIT_NONE || next < 0 || (item != LIT_FIRST && next <= item)) {
            break;
        }
        item = next;
        char text[drive_item_size] = "";
        const SHORT length = SHORTFROMMR(
            WinSendDlgItemMsg(dialog, scan_drive_list_id, LM_QUERYITEMTEXT,
                              MPFROM2SHORT(static_cast<USHORT>(item), sizeof text), MPFROMP(text)));
        if (length > static_cast<SHORT>(drive_letter_at)) {
            drives.push_back(text[drive_letter_at]);
        }
    }
    return drives;
}

// The text of item index of the extension list, whole.
std::string extension_text(HWND dialog, SHORT index) {
    const SHORT length = SHORTFROMMR(WinSendDlgItemMsg(
        dialog, scan_extension_list_id, LM_QUERYITEMTEXTLENGTH, MPFROMSSHORT(index), MPVOID));
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    WinSendDlgItemMsg(dialog, scan_extension_list_id, LM_QUERYITEMTEXT,
                      MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(text.size())),
                      MPFROMP(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The drives whose directory exists: each other one gets its error line and counts as a failure.
std::string available_drives(const std::string& drives, HWND error_list) {
    std::string available;
    for (const char letter : drives) {
        std::string root;
        struct stat status {};
        if (host_path_of(std::string{letter, ':'}.c_str(), &root) == NO_ERROR &&
            stat(root.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            available.push_back(letter);
            continue;
        }
        ++scan_tally.failures;
        const std::string line = drive_unavailable_text(letter);
        WinSendMsg(error_list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(line.c_str()));
    }
    return available;
}

}  // namespace

int32_t launch_scan_threads(HWND dialog) {
    wait_scan_threads();
    reset_scan_tally();
    scan_job.drives =
        available_drives(selected_drives(dialog), WinWindowFromID(dialog, scan_error_list_id));
    scan_job.status_list = WinWindowFromID(dialog, scan_status_list_id);
    scan_job.error_list = WinWindowFromID(dialog, scan_error_list_id);
    scan_job.dialog = dialog;
    const SHORT extensions = SHORTFROMMR(
        WinSendDlgItemMsg(dialog, scan_extension_list_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    if (extensions <= 0) {
        return 0;
    }
    if (handover_sem == 0 && DosCreateSem(CSEM_PUBLIC, &handover_sem, nullptr) != NO_ERROR) {
        handover_sem = 0;
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }
    for (SHORT i = 0; i < extensions; ++i) {
        DosSemSet(handover_sem);
        scan_job.pattern = "*." + extension_text(dialog, i);
        TID tid = 0;
        if (begin_thread(scan_thread, &scan_job, scan_thread_stack, &tid) != NO_ERROR) {
            DosSemClear(handover_sem);
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            continue;
        }
        launched_threads.push_back(tid);
        DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, idle_priority_change, tid);
        DosSemWait(handover_sem, SEM_INDEFINITE_WAIT);
    }
    return static_cast<int32_t>(launched_threads.size());
}

void wait_scan_threads() {
    for (const TID tid : launched_threads) {
        wait_thread(tid);
    }
    launched_threads.clear();
}

void scan_thread(void* argument) {
    const ScanJob& job = *static_cast<const ScanJob*>(argument);
    const std::string pattern = job.pattern;
    // From here on the launcher may write the next pattern into the job.
    DosSemClear(handover_sem);
    post_thread_line(job.status_list, thread_started_line(pattern));
    WinPostMsg(job.dialog, UM_THREAD_STARTED, MPVOID, MPVOID);
    int64_t files = 0;
    for (const char drive : job.drives) {
        if (scan_active.load() == 0) {
            break;
        }
        scan_directory(std::string(1, drive) + ":\\" + pattern, FILE_NORMAL, job.status_list,
                       job.error_list, files, job.replace);
    }
    post_thread_line(job.status_list, thread_finished_line(pattern, files));
    WinPostMsg(job.dialog, UM_THREAD_ENDED, MPVOID, MPVOID);
}
