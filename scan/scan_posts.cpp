// Posting a scan thread's lines (see scan_posts.h).
#include "scan/scan_posts.h"

#include <algorithm>
#include <limits>

#include "platform/kernel/dos.h"
#include "platform/window/win.h"
#include "scan/scan_state.h"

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

// A list index is a LONG; the list itself clamps it to its last item.
void post_top_index(HWND list, int64_t index) {
    const auto top =
        static_cast<LONG>(std::clamp<int64_t>(index, 0, std::numeric_limits<LONG>::max()));
    WinPostMsg(list, LM_SETTOPINDEX, MPFROMLISTINDEX(top), MPVOID);
}

}  // namespace

void post_thread_line(HWND status_list, const std::string& line) {
    CriticalSection section;
    post_line(status_list, line);
    post_top_index(status_list, ++status_line_count);
}

void post_failed_directory(HWND error_list, const std::string& dir, const char* line) {
    CriticalSection section;
    post_line(error_list, dir);
    post_line(error_list, line);
}

void post_file_lines(HWND status_list, HWND error_list, const std::string& dir,
                     const FileLines& lines) {
    if (lines.status.empty()) {
        return;
    }
    CriticalSection section;
    post_line(status_list, lines.status);
    post_top_index(status_list, status_line_count++);
    if (!lines.error.empty()) {
        post_line(error_list, dir);
        post_line(error_list, lines.error);
    }
}
