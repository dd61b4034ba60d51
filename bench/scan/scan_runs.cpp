// SPDX-License-Identifier: MIT
// The benchmarks' scan dialog and the count of the files a scan checks (scan_runs.h).
#include "scan_runs.h"

#include "platform/kernel/dos.h"

namespace bench {

namespace {

int32_t threads_launched = 0;
int32_t threads_ended = 0;

// Each search's first entry, or false when it has none.
bool find_first(const std::string& spec, USHORT attribute, HDIR& search, FILEFINDBUF& entry) {
    USHORT count = 1;
    search = HDIR_CREATE;
    return DosFindFirst(spec.c_str(), &search, attribute, &entry, sizeof entry, &count) ==
               NO_ERROR &&
           count == 1;
}

bool find_next(HDIR search, FILEFINDBUF& entry) {
    USHORT count = 1;
    return DosFindNext(search, &entry, sizeof entry, &count) == NO_ERROR && count == 1;
}

// The walk through the directory search, as the walk's own tests take it for reference.
void walk(const std::string& dir, const std::string& pattern, WalkedFiles& walked) {
    HDIR search = HDIR_CREATE;
    FILEFINDBUF entry;
    if (find_first(dir + "\\" + pattern, FILE_NORMAL, search, entry)) {
        do {
            ++walked.files;
            walked.bytes += entry.file_size;
        } while (find_next(search, entry));
        DosFindClose(search);
    }
    std::vector<std::string> subdirectories;
    if (find_first(dir + "\\*.*", FILE_DIRECTORY, search, entry)) {
        do {
            if (entry.attributes == FILE_DIRECTORY) {
                subdirectories.emplace_back(entry.name);
            }
        } while (find_next(search, entry));
        DosFindClose(search);
    }
    for (const std::string& name : subdirectories) {
        std::string subdirectory = dir;
        subdirectory += '\\';
        subdirectory += name;
        walk(subdirectory, pattern, walked);
    }
}

}  // namespace

MRESULT scan_dialog_procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_THREAD_ENDED && ++threads_ended == threads_launched) {
        WinDismissDlg(hwnd, 1);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void expect_thread_ends(int32_t launched) {
    threads_ended = 0;
    threads_launched = launched;
}

WalkedFiles walked_files(const std::string& pattern, char drive) {
    WalkedFiles walked;
    walk(std::string{drive, ':'}, pattern, walked);
    return walked;
}

}  // namespace bench
