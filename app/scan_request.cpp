// SPDX-License-Identifier: MIT
// The scan request of the main dialog (see scan_request.h).
#include "app/scan_request.h"

#include <filesystem>
#include <string>

#include "app/package_acceptance.h"
#include "app/reader_jobs.h"
#include "app/run_options.h"
#include "app/scan_outputs.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "platform/window/win.h"
#include "scan/index_digest.h"
#include "scan/index_files.h"

namespace {

// The low 16 bits of the reply are read as signed, so an error reply such as LIT_ERROR comes back
// negative and callers can test for it.
SHORT send_short(HWND dialog, USHORT id, ULONG message, MPARAM mp1, MPARAM mp2) {
    return SHORTFROMMR(WinSendDlgItemMsg(dialog, id, message, mp1, mp2));
}

// The text of item index of the extension list, whole.
std::string extension_text(HWND dialog, SHORT index) {
    const SHORT length =
        send_short(dialog, extension_combo_id, LM_QUERYITEMTEXTLENGTH, MPFROMSSHORT(index), MPVOID);
    // Covers an error reply as well as an empty item; the caller then still adds a pattern, the
    // bare "*.".
    if (length <= 0) {
        return {};
    }
    // The length leaves out the terminator, but the list box writes one: "EXE" has length 3, needs
    // 4 bytes, and is trimmed back to 3 below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    send_short(dialog, extension_combo_id, LM_QUERYITEMTEXT,
               MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(text.size())),
               MPFROMP(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

ScanRequest scan_request_of(HWND dialog) {
    ScanRequest request;
    request.drives = selected_drive_letters(dialog);
    // A negative count, the error reply, runs the loop zero times and leaves the patterns empty.
    const SHORT extensions =
        send_short(dialog, extension_combo_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    for (SHORT i = 0; i < extensions; ++i) {
        request.patterns.push_back("*." + extension_text(dialog, i));
    }
    // This also repoints the one shared output's list poster at the dialog, so no scan thread may
    // be running here. The output is a static object, so the pointer outlives the request.
    request.output = &scan_output_of(dialog);
    // A scan that accepts what packages explain keeps every other finding, whatever Replace says.
    request.replace = replace_option() && !package_acceptance_on();
    request.hidden = hidden_option();
    request.readers = jobs_option();
    const IndexFiles index = index_files();
    request.own_files = {index.index,
                         index.work,
                         index.backup,
                         index.lock,
                         digest_file_of(index.index),
                         digest_file_of(index.backup),
                         std::filesystem::absolute(settings.report_file).string()};
    request.own_families = {index.index + index_damaged_prefix};
    // A target of "-" names no file, so there is no path to add.
    if (json_report_configured() && json_report_target() != "-") {
        request.own_files.push_back(json_report_target());
        request.own_families.push_back(json_report_target() + ".");  // its scan's temporary file
    }
    return request;
}
