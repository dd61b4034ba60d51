// SPDX-License-Identifier: MIT
// Writing the report file (layout in report_file.h). The report is gathered whole, then written in
// one step (safe_file.h); every write, the sync and the close are checked, so a report cut short
// by a full disk is reported like one that could not be opened.
#include "app/report_file.h"

#include <string>

#include "app/settings.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/kernel/safe_file.h"
#include "platform/window/win.h"

namespace {

// Gathers the pieces of the report in order.
class ReportWriter {
  public:
    void put(const char* text) { text_ += text; }
    // Every item of the list, in list order, each cut to report_item_length characters and
    // followed by a blank and a line end.
    void put_items(HWND list) {
        const LONG count = LONGFROMLISTMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (LONG i = 0; i < count; ++i) {
            char text[report_item_length + 1] = "";
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROMINDEXANDSIZE(i, sizeof text), MPFROMP(text));
            put(text);
            put(" \n");
        }
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace

USHORT write_report(const char* file_name, HWND error_list, HWND status_list,
                    std::string* refusal) {
    const bool append = settings.append != 0;
    ReportWriter report;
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
    const Replaced written =
        replace_own_file(file_name, report.text(), creation_mode(0666), append);
    if (written.done) {
        return REPORT_WRITTEN;
    }
    if (own_file_refused(written.target) && written.target.state != OwnFile::unopenable) {
        if (refusal != nullptr) {
            *refusal = written.failure;
        }
        return REPORT_REFUSED;
    }
    if (!written.opened) {
        return append ? REPORT_APPEND_FAILED : REPORT_CREATE_FAILED;
    }
    return REPORT_WRITE_FAILED;
}
