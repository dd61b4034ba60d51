// Writing the report file (layout in report_file.h). Every write and the close are checked, so a
// report cut short by a full disk is reported like one that could not be opened.
#include "app/report_file.h"

#include <cstdio>
#include <memory>

#include "app/settings.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/window/win.h"

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Writes pieces of the report in order; after the first failure nothing more is written.
class ReportWriter {
  public:
    explicit ReportWriter(std::FILE* file) : file_(file) {}

    void put(const char* text) { ok_ = ok_ && std::fputs(text, file_) >= 0; }
    // Every item of the list, in list order, each cut to report_item_length characters and
    // followed by a blank and a line end.
    void put_items(HWND list) {
        const LONG count = LONGFROMLISTMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (LONG i = 0; i < count && ok_; ++i) {
            char text[report_item_length + 1] = "";
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROMINDEXANDSIZE(i, sizeof text), MPFROMP(text));
            put(text);
            put(" \n");
        }
    }
    bool ok() const { return ok_; }

  private:
    std::FILE* file_;
    bool ok_ = true;
};

}  // namespace

USHORT write_report(const char* file_name, HWND error_list, HWND status_list) {
    const bool append = settings.append != 0;
    File file(std::fopen(file_name, append ? "a" : "w"));
    if (!file) {
        return append ? REPORT_APPEND_FAILED : REPORT_CREATE_FAILED;
    }
    ReportWriter report(file.get());
    report.put(" \n");
    report.put(" \n ");
    report.put(scan_start_text);
    report.put(" \n ");
    report.put(report_rule);
    report.put(" \n ");
    report.put(" ");
    report.put(" \n ");
    report.put(report_errors_header);
    report.put(" \n ");
    report.put(report_rule);
    report.put(" \n ");
    report.put_items(error_list);
    report.put(" \n");
    report.put(" \n ");
    report.put(report_status_header);
    report.put(" \n ");
    report.put(report_rule);
    report.put(" \n ");
    report.put_items(status_list);
    const bool written = report.ok() && std::fflush(file.get()) == 0;
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? REPORT_WRITTEN : REPORT_WRITE_FAILED;
}
