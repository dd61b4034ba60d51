// SPDX-License-Identifier: MIT
// Start-up and tear-down of the program (see program.h).
#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/journal.h"
#include "app/cli/terminal_line.h"
#include "app/drives_file.h"
#include "app/exit_command.h"
#include "app/main_window.h"
#include "app/run_options.h"
#include "app/run_outcome.h"
#include "app/scan_outputs.h"
#include "app/scan_progress.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "app/signal_watch.h"
#include "app/user_data_move.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/drive_map.h"
#include "platform/kernel/lock_file.h"
#include "platform/profile/profile_file.h"
#include "platform/window/input.h"
#include "platform/window/key_hints.h"
#include "platform/window/win.h"
#include "scan/index_files.h"
#include "scan/scan_texts.h"
#include "scan/scan_threads.h"
#include "scan/shown_name.h"

namespace {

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

// A problem of the configuration in the window: a message box, since a desktop user started
// from a menu sees no standard error.
void show_problem(bool headless, const char* caption, const std::string& text) {
    if (!headless) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), caption, 0, MB_OK | MB_ERROR);
    }
}

// True when the drive map can be used; otherwise nothing can be scanned, and the exit status line
// says why.
bool drive_map_usable(bool headless) {
    for (const std::string& line : current_drive_map()->left_out_lines) {
        std::fprintf(stderr, "fileward: %s\n", shown_name(line).c_str());
    }
    const std::string problem = shown_name(current_drive_map()->problem);
    if (problem.empty()) {
        return true;
    }
    note_could_not_scan(problem);
    show_problem(headless, drive_map_unusable_caption, problem + drive_map_unusable_text);
    return false;
}

// A profile that exists but cannot be read is said so; the run goes on with the defaults, and the
// file is not rewritten at Exit. Headless, the defaults can never start a scan, so nothing can
// be scanned.
void check_profile(bool headless) {
    const std::string path = profile_path();
    IniText ignored;
    profile_unreadable = 0;
    const ProfileState state = path.empty() ? ProfileState::missing : read_profile(path, ignored);
    if (state == ProfileState::damaged) {
        std::fprintf(stderr, "fileward: %s%s\n", shown_name(path).c_str(), profile_damaged_text);
    }
    if (state != ProfileState::unreadable) {
        return;
    }
    profile_unreadable = 1;
    const std::string text = shown_name(path) + profile_unreadable_text;
    std::fprintf(stderr, "fileward: %s\n", text.c_str());
    show_problem(headless, profile_unreadable_caption, text);
    if (headless) {
        note_could_not_scan(shown_name(path) + " cannot be read");
    }
}

// Runs the main dialog until it is dismissed, or until a signal has ended its run and the scan it
// stopped has ended.
void run_main_dialog(HWND dialog) {
    WinProcessDlg(dialog);
    if (winmodel::quit_posted()) {
        finish_after_quit(dialog);
    }
}

}  // namespace

int run_program(bool headless) {
    reset_run_outcome();
    install_scan_progress();
    winmodel::set_key_hints(main_window_key_hints);
    // Held until the program ends: one program per index file, whatever the runtime directory.
    IndexWriterLock index_lock;
    anchor_block = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(anchor_block, 0);
    start_signal_watch(queue);
    HSEM single_instance = 0;
    const APIRET created = DosCreateSem(CSEM_PUBLIC, &single_instance, single_instance_semaphore);
    if (created == ERROR_PATH_NOT_FOUND) {
        // A lock directory that cannot be used is no sign of another copy: the index lock alone
        // keeps a second copy of this index out.
        std::fprintf(stderr, "fileward: %s%s\n", shown_name(lock_problem()).c_str(),
                     lock_directory_unusable_text);
    }
    if (created == ERROR_ACCESS_DENIED) {
        // Something else sits under the lock file's name: taking it would need to remove or
        // follow it, and passing it by would leave the runtime lock silently untaken.
        const std::string problem = shown_name(lock_problem());
        note_could_not_scan(problem);
        show_problem(headless, lock_file_refused_caption, problem);
    } else if (created != NO_ERROR && created != ERROR_PATH_NOT_FOUND) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, one_copy_text, one_copy_caption, 0,
                      MB_OK | MB_ERROR);
        run_outcome.second_copy = true;
    } else if (const IndexWriterLock::Result locked = index_lock.acquire();
               locked == IndexWriterLock::refused) {
        // A lock name that is no lock file of the user's own: nothing is opened or made there.
        note_could_not_scan(index_lock.refusal());
        show_problem(headless, index_create_failed_caption, index_lock.refusal());
        DosSemClear(single_instance);
    } else if (locked == IndexWriterLock::held_elsewhere || !lock_home_index()) {
        // Another copy uses this index, or the home directory's index that was to move here,
        // started with another runtime directory.
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, one_copy_text, one_copy_caption, 0,
                      MB_OK | MB_ERROR);
        run_outcome.second_copy = true;
        DosSemClear(single_instance);
    } else {
        DosSemSet(single_instance);
        if (drive_map_usable(headless) && move_home_files(headless)) {
            check_profile(headless);
            // Without a display, nothing could happen after a scan unless the timer is on: the
            // end of scan then ends the program instead of waiting for ever.
            end_after_scan = headless ? 1 : 0;
            first_run_drives =
                !headless && !run_options.drives_given && drives_ini_missing() ? 1 : 0;
            const HWND dialog =
                WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, CHKSUMDLGPROC, 0, main_dialog_id, nullptr);
            show_home_files_move(dialog);
            const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, icon_pointer_id);
            WinSendMsg(dialog, WM_SETICON, MPFROMLONG(icon), MPVOID);
            help_instance = create_help();
            if (help_instance != 0) {
                WinAssociateHelpInstance(help_instance, dialog);
            }
            if (headless && !start_option() && !settings.timer) {
                run_outcome.nothing_to_do = true;
            } else {
                run_main_dialog(dialog);
            }
            WinDestroyWindow(dialog);
            if (help_instance != 0) {
                WinDestroyHelpInstance(help_instance);
                help_instance = 0;
            }
            WinDestroyPointer(icon);
        }
        DosSemClear(single_instance);
    }
    stop_signal_watch();
    WinDestroyMsgQueue(queue);
    WinTerminate(anchor_block);
    wait_all_threads();
    close_scan_outputs();
    const int status = exit_status(run_outcome);
    // A run refused as a second copy, or one that could not scan, had no scan to sum up: the
    // line on standard error says why.
    const bool scanned = status != exit_second_copy && status != exit_could_not_scan;
    const bool summary_shown =
        run_options.scan && scanned && !(run_options.quiet && status == exit_all_clear);
    if (summary_shown) {
        // Standard output that carries the JSON report stays JSON Lines from end to end: the
        // finding lines and the summary line then go to standard error.
        FILE* const summary_out =
            json_report_configured() && json_report_target() == "-" ? stderr : stdout;
        const StandardErrorHold hold;
        for (const std::string& line : finding_lines_of_scan()) {
            std::fputs((line + "\n").c_str(), summary_out);
        }
        std::fputs(summary_line(run_outcome).c_str(), summary_out);
        std::fflush(summary_out);
    }
    // Headless, the refusal's message box is already on standard error. Under a service manager
    // whose journal takes standard error, the line is logged at the priority of the status, and
    // the summary line just logged has the counts already.
    if (status != exit_all_clear && !(headless && status == exit_second_copy)) {
        if (stderr_is_journal(std::getenv("JOURNAL_STREAM"), 2)) {
            std::fputs(with_priority_prefix(exit_status_line(run_outcome, !summary_shown),
                                            exit_status_priority(status))
                           .c_str(),
                       stderr);
        } else {
            std::fputs(exit_status_line(run_outcome).c_str(), stderr);
        }
    }
    return status;
}
