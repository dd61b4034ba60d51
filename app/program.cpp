// Start-up and tear-down of the program (see program.h).
#include "app/program.h"

#include <cstdio>

#include "app/main_window.h"
#include "app/platform/kernel/dos.h"
#include "app/platform/window/win.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "app/signal_watch.h"

namespace {

constexpr int exit_normal = 0;
constexpr int exit_second_copy = 1;
constexpr int exit_nothing_to_do = 2;

// The help instance of the help table and FILEWARD.HLP, or 0 when the library cannot be had.
HWND create_help() {
    HELPINIT init{};
    init.cb = sizeof(HELPINIT);
    init.idHelpTable = help_table_id;
    init.pszHelpWindowTitle = help_window_title;
    init.pszHelpLibraryName = help_library_name;
    HWND help = WinCreateHelpInstance(anchor_block, &init);
    if (help != 0 && init.ulReturnCode != 0) {
        WinDestroyHelpInstance(help);
        help = 0;
    }
    return help;
}

}  // namespace

int run_program(bool headless) {
    anchor_block = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(anchor_block, 0);
    HSEM single_instance = 0;
    if (DosCreateSem(CSEM_PUBLIC, &single_instance, single_instance_semaphore) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, one_copy_text, one_copy_caption, 0,
                      MB_OK | MB_ERROR);
        WinDestroyMsgQueue(queue);
        WinTerminate(anchor_block);
        DosExit(EXIT_PROCESS, exit_second_copy);
    }
    DosSemSet(single_instance);

    // Without a display, nothing could happen after a scan unless the timer is on: the end of
    // scan then ends the program instead of waiting for ever.
    end_after_scan = headless ? 1 : 0;
    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, CHKSUMDLGPROC, 0, main_dialog_id, nullptr);
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, icon_pointer_id);
    WinSendMsg(dialog, WM_SETICON, MPFROMLONG(icon), MPVOID);
    help_instance = create_help();
    if (help_instance != 0) {
        WinAssociateHelpInstance(help_instance, dialog);
    }

    int result = exit_normal;
    if (headless && !settings.start && !settings.timer) {
        std::fputs(nothing_to_do_text, stderr);
        result = exit_nothing_to_do;
    } else {
        start_signal_watch(dialog);
        WinProcessDlg(dialog);
        stop_signal_watch();
    }

    WinDestroyWindow(dialog);
    if (help_instance != 0) {
        WinDestroyHelpInstance(help_instance);
        help_instance = 0;
    }
    WinDestroyPointer(icon);
    DosSemClear(single_instance);
    WinDestroyMsgQueue(queue);
    WinTerminate(anchor_block);
    wait_all_threads();
    return result;
}
