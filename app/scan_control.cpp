// SPDX-License-Identifier: MIT
// Scan control of the main dialog (see scan_control.h).
#include "app/scan_control.h"

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "app/cli/terminal_line.h"
#include "app/countdown.h"
#include "app/exit_command.h"
#include "app/json_target_check.h"
#include "app/list_poster.h"
#include "app/package_acceptance.h"
#include "app/package_facts.h"
#include "app/progress_display.h"
#include "app/report_file.h"
#include "app/run_options.h"
#include "app/run_outcome.h"
#include "app/scan_metrics.h"
#include "app/scan_outputs.h"
#include "app/scan_request.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_results.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "app/system_menu_item.h"
#include "platform/kernel/dos.h"
#include "platform/window/win.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_count.h"
#include "scan/index_files.h"
#include "scan/scan_results.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/scan_texts.h"
#include "scan/scan_threads.h"
#include "scan/shown_name.h"

LONG running_threads = 0;

namespace {

// The scan in progress, main thread only. Invariant: threads_ended <= threads_launched while
// in_progress; the end of scan runs when they are equal.
bool in_progress = false;
LONG threads_launched = 0;
LONG threads_ended = 0;

constexpr size_t time_line_size = 40;  // the start and end lines: at most 39 characters

// When the scan in progress started, and the run's outcome before it, for its summary; whether
// its index existed before it (opened or restored: its new files are findings), and what stopped
// it before its end; the entries of its index at its end, for the metrics (-1: not counted).
// Main thread only.
struct ScanStart {
    std::time_t wall = 0;
    std::chrono::steady_clock::time_point steady;
    RunOutcome outcome_before;
    bool had_baseline = false;
    ScanStop stop = ScanStop::none;
    int64_t index_entries = -1;
};
ScanStart scan_start;

void insert_line(HWND dialog, USHORT list, const char* text) {
    WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(text));
}

// The status list shows its own line as the last one counted.
void insert_status_line(HWND dialog, const char* text) {
    insert_line(dialog, status_list_id, text);
    ++status_line_count;
}

// index is clamped to what a list index (a LONG) can hold; the list clamps it to its items.
void scroll_to(HWND dialog, USHORT list, int64_t index) {
    const auto top =
        static_cast<LONG>(std::clamp<int64_t>(index, 0, std::numeric_limits<LONG>::max()));
    WinSendDlgItemMsg(dialog, list, LM_SETTOPINDEX, MPFROMLISTINDEX(top), MPVOID);
}

void scroll_to_end(HWND dialog, USHORT list) {
    const LONG count =
        LONGFROMLISTMR(WinSendDlgItemMsg(dialog, list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    scroll_to(dialog, list, int64_t{count} - 1);
}

// The time lines are the program's own texts: the same in every locale (AM and PM, not the
// locale's words or a 24-hour clock), so they are formatted in the C locale.
void local_time_line(const char* format, char (&line)[time_line_size]) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (c_locale == locale_t{} || strftime_l(line, sizeof line, format, &local, c_locale) == 0) {
        line[0] = '\0';
    }
}

// The index file by its full name (links resolved), shown safely, for the lines that say what
// could not be done with it.
std::string index_path(const char* suffix = "") {
    return shown_name(index_files().index + suffix);
}

// The sentence that says what went wrong with a file: subject, shown name, what, and the refusal
// of one of the program's own files in parentheses where there was one.
std::string file_problem(const char* subject, const std::string& shown, const char* what,
                         const std::string& refusal = "") {
    return subject + shown + what + (refusal.empty() ? "" : " (" + shown_name(refusal) + ")");
}

// Why index_open could not give an index.
std::string index_failure(uint16_t result) {
    if (result == INDEX_OPEN_INIT_FAILED) {
        return index_library_failed_text;
    }
    const std::string index = index_files().index;
    const std::string shown = shown_name(index);
    struct stat status {};
    if (stat(index.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return file_problem(index_subject, shown, not_regular_text);
        }
        if (access(index.c_str(), R_OK | W_OK) != 0) {
            return file_problem(index_subject, shown, not_read_write_text);
        }
    }
    const std::string directory = std::filesystem::path(index).parent_path().string();
    if (access(directory.c_str(), W_OK) != 0) {
        return file_problem(index_subject, shown, no_work_copy_text);
    }
    return file_problem(index_subject, shown, not_opened_text);
}

void enable(HWND dialog, USHORT id, bool on) {
    WinEnableWindow(WinWindowFromID(dialog, id), on ? TRUE : FALSE);
}

// The system menu's commands that must wait while a scan runs: Drives... (the scan reads the
// drive map) and Accept package changes (it starts a scan).
void enable_menu_commands(HWND dialog, bool enabled) {
    for (const USHORT command : {drives_command, accept_packages_command}) {
        enable_system_menu_item(dialog, command, enabled);
    }
}

// Where the model moved the focus when Cancel, which had it, was disabled at its press (Start is
// still disabled then); 0 when Cancel did not have it. The end of the scan hands it on to Start,
// unless the user has moved it since.
HWND focus_left_by_cancel = 0;

// The buttons that come on first, so that the focus on one that goes off (the model moves it to
// the next enabled control) finds them; at the end of a scan the focus on Cancel, or the one it
// left at Cancel's press, goes back to Start, the button pressed before it.
void show_scan_buttons(HWND dialog, bool scanning) {
    const HWND focus_left = std::exchange(focus_left_by_cancel, 0);
    if (scanning) {
        enable(dialog, cancel_button_id, true);
        enable(dialog, start_button_id, false);
        enable(dialog, exit_button_id, false);
        enable_menu_commands(dialog, false);
        return;
    }
    enable(dialog, start_button_id, true);
    enable(dialog, exit_button_id, true);
    enable_menu_commands(dialog, true);
    const HWND cancel = WinWindowFromID(dialog, cancel_button_id);
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus == cancel || (focus_left != 0 && focus == focus_left)) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, start_button_id));
    }
    WinEnableWindow(cancel, FALSE);
}

void tell(HWND dialog, const char* caption, const char* text) {
    WinMessageBox(HWND_DESKTOP, dialog, text, caption, 0, MB_OK | MB_ERROR);
}

// A line on standard error: "fileward: " and text.
void say(const char* text) {
    const StandardErrorHold hold;
    std::fprintf(stderr, "fileward: %s\n", text);
    std::fflush(stderr);
}

// The index restored from its last good copy: its status line, and a notice beside it.
void index_restored(HWND dialog, const char* line, const char* text) {
    scan_output_of(dialog).result(shell_notice_line(line, index_files().index));
    say(text);
}

// An index that could not be opened: why, in the run's outcome and as an error finding.
void could_not_open_index(HWND dialog, uint16_t result) {
    const std::string why = index_failure(result);
    note_could_not_scan(why);
    scan_output_of(dialog).result(shell_error(why, index_files().index));
}

// A damaged index replaced by an empty one: the scan goes on, so nothing it finds is measured
// against the baseline, a failure of the run. Its status line says what was done; its record,
// what the run lost.
void baseline_lost(HWND dialog) {
    ScanResult lost = shell_error(baseline_lost_text, index_files().index);
    lost.status = index_damaged_created_line;
    scan_output_of(dialog).result(lost);
    note_run_failure(baseline_lost_text);
    say(baseline_lost_text);
}

// Opens the index for a scan; false (after its message box, with the reason noted in the run's
// outcome) when no scan can run.
bool open_index(HWND dialog) {
    USHORT max_path = max_path_length;
    DosQSysInfo(QSV_MAX_PATH_LENGTH, &max_path, sizeof max_path);
    const uint16_t result = index_open(static_cast<int16_t>(max_path));
    scan_start.had_baseline = result != INDEX_OPEN_CREATED && result != INDEX_OPEN_DAMAGED_CREATED;
    switch (result) {
        case INDEX_OPEN_INIT_FAILED:
            could_not_open_index(dialog, result);
            tell(dialog, index_init_failed_caption, index_init_failed_text);
            return false;
        case INDEX_OPEN_CREATE_FAILED:
            could_not_open_index(dialog, result);
            tell(dialog, index_create_failed_caption, index_create_failed_text);
            return false;
        case INDEX_OPEN_REFUSED:
            note_could_not_scan(index_open_refusal());
            scan_output_of(dialog).result(shell_error(index_open_refusal(), index_files().index));
            tell(dialog, index_create_failed_caption, index_open_refusal().c_str());
            return false;
        case INDEX_OPEN_CREATED:
            insert_status_line(dialog, index_created_line);
            return true;
        case INDEX_OPEN_RESTORED:
            index_restored(dialog, index_restored_line, index_restored_text);
            return true;
        case INDEX_OPEN_DAMAGED_CREATED:
            baseline_lost(dialog);
            return true;
        case INDEX_OPEN_MISSING_RESTORED:
            index_restored(dialog, index_missing_restored_line, index_missing_restored_text);
            return true;
        default:
            return true;
    }
}

// The drives of the Drives setting that the drive map does not have: each gets the result of a
// selected drive without its directory, and counts as a failure as that one does.
void list_unmapped_stored_drives(HWND dialog) {
    ScanOutput& output = scan_output_of(dialog);
    for (const char letter : stored_drives_not_mapped) {
        output.result(drive_unavailable_result(letter, ""));
        ++run_outcome.failures;
    }
}

// Counts what the scan found into the run's outcome.
void count_scan() {
    ++run_outcome.scans;
    run_outcome.checked += scan_tally.checked;
    run_outcome.created += scan_tally.created;
    if (scan_start.had_baseline) {
        run_outcome.created_after_baseline += scan_tally.created;
    }
    run_outcome.changed += scan_tally.changed;
    run_outcome.removed += scan_tally.removed;
    run_outcome.failures += scan_tally.failures;
    const PackageTally packages = package_tally();
    run_outcome.package_scans += packages.asked ? 1 : 0;
    run_outcome.explained += packages.explained;
    run_outcome.accepting = package_acceptance_on();
    run_outcome.accepted_changed += packages.accepted_changed;
    run_outcome.accepted_created += packages.accepted_created;
    run_outcome.accepted_removed += packages.accepted_removed;
    run_outcome.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - scan_start.steady).count();
}

// A stopped scan: the line on standard error, and a failure of the run.
void note_stopped_scan() {
    if (scan_start.stop == ScanStop::none) {
        return;
    }
    note_run_failure(scan_stopped_text);
    say(scan_stopped_text);
}

// The index could not be written back or made the baseline: the error line, and a failed write
// in the outcome.
void index_not_written(HWND dialog) {
    scan_output_of(dialog).result(shell_error_line(index_close_failed_line, index_files().index));
    note_run_failure(file_problem(index_subject, index_path(), not_written_back_text));
}

// Writes the index back to its work copy; false, after its error line, when it could not be.
bool write_back_index(HWND dialog) {
    if (index_write_back() == INDEX_CLOSE_DONE) {
        return true;
    }
    index_not_written(dialog);
    return false;
}

// Makes the written-back work copy the index; an error line, and a failed write in the outcome,
// when it could not replace it or the last good copy could not be renewed.
void commit_scan_index(HWND dialog) {
    switch (index_commit()) {
        case INDEX_CLOSE_FAILED:
            index_not_written(dialog);
            break;
        case INDEX_CLOSE_NO_BACKUP:
            scan_output_of(dialog).result(
                shell_error_line(index_backup_failed_line, index_files().backup));
            note_run_failure(
                file_problem(backup_subject, index_path(index_backup_suffix), not_written_text));
            break;
        default:
            break;
    }
}

// Writes the report with the Report option; its error line, and a failed write in the outcome,
// when it could not be written whole.
void report_scan(HWND dialog) {
    std::string refusal;
    if (!settings.report ||
        write_report(settings.report_file, WinWindowFromID(dialog, error_list_id),
                     WinWindowFromID(dialog, status_list_id), &refusal) == REPORT_WRITTEN) {
        return;
    }
    scan_output_of(dialog).result(
        shell_error_line(report_failed_line, std::filesystem::absolute(settings.report_file)));
    scroll_to_end(dialog, error_list_id);
    note_run_failure(
        file_problem(report_subject, shown_name(settings.report_file), not_written_text, refusal));
}

// The reason of a stopped scan in the JSON summary; null for a scan that finished.
const char* stop_reason_name(ScanStop stop) {
    switch (stop) {
        case ScanStop::cancel:
            return "cancel";
        case ScanStop::signal:
            return "signal";
        case ScanStop::exit:
            return "exit";
        case ScanStop::none:
            break;
    }
    return nullptr;
}

// The scan's summary to the outputs beside the report; a failed write when the JSON report could
// not be written.
void summarize_scan() {
    const RunOutcome scan = outcome_since(scan_start.outcome_before);
    ScanSummary summary;
    summary.started = scan_start.wall;
    summary.ended = std::time(nullptr);
    summary.seconds = scan.seconds;
    summary.files = scan.checked;
    summary.created = scan.created;
    summary.changed = scan.changed;
    summary.removed = scan.removed;
    summary.failures = scan.failures;
    summary.packages_asked = scan.package_scans > 0;
    summary.explained = scan.explained;
    summary.accepting = scan.accepting;
    summary.accepted = scan.accepted_changed + scan.accepted_created + scan.accepted_removed;
    summary.status = exit_status(scan);
    summary.index = index_files().index;
    summary.stop_reason = stop_reason_name(scan_start.stop);
    if (!end_scan_outputs(summary)) {
        const std::string refusal = json_report_refusal();
        note_run_failure(file_problem(json_report_subject, shown_name(json_report_target()),
                                      not_written_text, refusal));
    }
}

// Ends the run once nothing more is to happen: with the End option through Exit, as after every
// scan; without a window to answer (end_after_scan) without a question.
void end_run(HWND dialog) {
    if (end_option()) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(exit_button_id),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    } else {
        end_without_asking(dialog);
    }
}

}  // namespace

void init_scan_control() {
    in_progress = false;
    threads_launched = 0;
    threads_ended = 0;
    running_threads = 0;
}

bool scan_in_progress() {
    return in_progress;
}

void on_start(HWND dialog) {
    if (in_progress || exit_under_way()) {
        return;
    }
    WinSendDlgItemMsg(dialog, status_list_id, LM_DELETEALL, MPVOID, MPVOID);
    WinSendDlgItemMsg(dialog, error_list_id, LM_DELETEALL, MPVOID, MPVOID);
    status_line_count = 0;
    scan_start = ScanStart{std::time(nullptr), std::chrono::steady_clock::now(), run_outcome};
    // A JSON report or a metrics file that would replace one of the program's own files is no
    // scan at all; none of the two is written then.
    const std::string json_refusal = json_target_refusal(json_report_target());
    const std::string metrics_refusal = scan_metrics_refusal();
    if (json_refusal.empty() && metrics_refusal.empty()) {
        begin_scan_outputs();
    } else {
        note_could_not_scan(json_refusal.empty() ? metrics_refusal : json_refusal);
    }
    if (!json_refusal.empty() || !metrics_refusal.empty() || !open_index(dialog)) {
        summarize_scan();
        if (metrics_refusal.empty()) {
            write_scan_metrics(outcome_since(scan_start.outcome_before), false, -1);
        }
        // Without a window to answer, an idle window would wait for ever; with End on, this
        // Start was the run's one scan.
        if (end_after_scan || end_option()) {
            end_run(dialog);
        }
        return;
    }
    name_new_files_of_scan(scan_start.had_baseline);
    in_progress = true;
    running_threads = 0;
    threads_ended = 0;
    WinSetDlgItemText(dialog, countdown_text_id, scan_running_text);
    show_scan_buttons(dialog, true);
    char line[time_line_size];
    local_time_line(scan_started_format, line);
    insert_status_line(dialog, line);
    std::memcpy(scan_start_text, line, sizeof line);
    // Set here and never by the threads, so a thread that starts late cannot undo a Cancel or an
    // Exit that came before it.
    scan_active = 1;
    list_unmapped_stored_drives(dialog);
    const ScanRequest request = scan_request_of(dialog);
    threads_launched = launch_scan_threads(request);
    start_progress_display(dialog);
    if (threads_launched == 0) {
        note_could_not_scan(request.patterns.empty() ? no_extension_text : no_scan_thread_text);
        end_of_scan(dialog);
    }
}

void note_scan_stop(ScanStop why) {
    if (in_progress && scan_start.stop == ScanStop::none) {
        scan_start.stop = why;
    }
}

void on_cancel(HWND dialog) {
    if (!in_progress || scan_active == 0) {
        return;
    }
    note_scan_stop(ScanStop::cancel);
    const HWND cancel = WinWindowFromID(dialog, cancel_button_id);
    const bool focused = WinQueryFocus(HWND_DESKTOP) == cancel;
    WinEnableWindow(cancel, FALSE);
    focus_left_by_cancel = focused ? WinQueryFocus(HWND_DESKTOP) : 0;
    scan_active = 0;
    insert_line(dialog, status_list_id, cancel_line);
}

void on_thread_started(HWND dialog) {
    ++running_threads;
    pause_countdown(dialog);
}

void on_thread_ended(HWND dialog) {
    --running_threads;
    if (!in_progress) {
        return;
    }
    if (++threads_ended == threads_launched) {
        end_of_scan(dialog);
    }
}

void end_of_scan(HWND dialog) {
    stop_progress_display(dialog);
    in_progress = false;
    scan_active = 0;
    wait_scan_threads();
    count_scan();
    accept_packages_in_one_scan(false);
    note_stopped_scan();
    if (scan_metrics_configured()) {
        scan_start.index_entries = index_entry_count();
    }
    const bool written_back = write_back_index(dialog);
    char line[time_line_size];
    local_time_line(scan_ended_format, line);
    insert_status_line(dialog, line);
    scroll_to(dialog, status_list_id, status_line_count);
    // What the scan found reaches every output before the baseline moves.
    report_scan(dialog);
    summarize_scan();
    if (written_back) {
        commit_scan_index(dialog);
    }
    // Last, so that the metrics' status has every failure of the scan, its commit's too.
    write_scan_metrics(outcome_since(scan_start.outcome_before), scan_start.stop == ScanStop::none,
                       scan_start.index_entries);
    show_scan_buttons(dialog, false);
    restart_countdown(dialog);
    if (!finish_waiting_exit(dialog) && (end_option() || (end_after_scan && !settings.timer))) {
        end_run(dialog);
    }
}
