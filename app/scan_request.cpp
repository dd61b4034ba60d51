// The scan request of the main dialog (see scan_request.h).
#include "app/scan_request.h"

#include <string>

#include "app/platform/window/win.h"
#include "app/settings.h"
#include "app/shell_ids.h"

namespace {

SHORT send_short(HWND dialog, USHORT id, ULONG message, MPARAM mp1, MPARAM mp2) {
    return SHORTFROMMR(WinSendDlgItemMsg(dialog, id, message, mp1, mp2));
}

// The text of item index of the extension list, whole.
std::string extension_text(HWND dialog, SHORT index) {
    const SHORT length =
        send_short(dialog, extension_combo_id, LM_QUERYITEMTEXTLENGTH, MPFROMSSHORT(index), MPVOID);
    if (length <= 0) {
        return {};
    }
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
    const SHORT extensions =
        send_short(dialog, extension_combo_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    for (SHORT i = 0; i < extensions; ++i) {
        request.patterns.push_back("*." + extension_text(dialog, i));
    }
    request.status_list = WinWindowFromID(dialog, status_list_id);
    request.error_list = WinWindowFromID(dialog, error_list_id);
    request.dialog = dialog;
    request.replace = settings.replace != 0;
    return request;
}
