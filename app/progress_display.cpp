// SPDX-License-Identifier: MIT
// The progress of a --scan run on standard error (see progress_display.h).
#include "app/progress_display.h"

#include <chrono>

#include "app/cli/byte_rate.h"
#include "app/cli/progress_text.h"
#include "app/cli/terminal_line.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "platform/window/progress.h"
#include "platform/window/win.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shortest time between two drawings of the line, and between two plain lines.
constexpr auto drawing_interval = std::chrono::milliseconds(250);
constexpr auto plain_interval = std::chrono::seconds(1);

// A terminal that tells no width is taken as this wide.
constexpr size_t assumed_width = 80;

struct Display {
    ProgressMode mode = ProgressMode::off;
    bool running = false;  // between start_progress_display and stop_progress_display
    ByteRate rate;
    Clock::time_point last;  // when the line was last drawn or printed, or the scan started
};

Display display;

}  // namespace

ProgressMode progress_mode(bool scan, bool quiet, ProgressWish wish, bool error_is_terminal,
                           bool error_is_journal) {
    if (!scan || wish == ProgressWish::off) {
        return ProgressMode::off;
    }
    if (wish == ProgressWish::on) {
        return error_is_terminal ? ProgressMode::in_place : ProgressMode::plain;
    }
    return error_is_terminal && !quiet && !error_is_journal ? ProgressMode::in_place
                                                            : ProgressMode::off;
}

void set_progress_mode(ProgressMode mode) {
    display = Display{};
    display.mode = mode;
}

void start_progress_display(HWND dialog) {
    winmodel::ScanProgress progress;
    if (display.mode == ProgressMode::off || !winmodel::query_progress(dialog, progress)) {
        return;
    }
    // The record counts the scan's time from the query that first sees it running: this one.
    display.rate.start(progress.seconds, progress.bytes);
    display.last = Clock::now();
    display.running =
        WinStartTimer(anchor_block, dialog, progress_timer_id, progress_period_ms) != 0;
}

void on_progress_timer(HWND dialog) {
    const Clock::time_point now = Clock::now();
    winmodel::ScanProgress progress;
    const bool plain = display.mode == ProgressMode::plain;
    if (!display.running || now - display.last < (plain ? plain_interval : drawing_interval) ||
        !winmodel::query_progress(dialog, progress) || !progress.running) {
        return;
    }
    display.last = now;
    const double rate = display.rate.sample(progress.seconds, progress.bytes);
    TerminalLine& line = standard_error_line();
    if (plain) {
        line.print(progress_text(progress.checked, rate, progress.host_directory, 0));
        return;
    }
    // The last column is left free: a character there would leave the cursor waiting to wrap.
    const size_t width = line.width() > 0 ? line.width() : assumed_width;
    const std::string text =
        progress_text(progress.checked, rate, progress.host_directory, width > 1 ? width - 1 : 1);
    line.show(text, text_columns(text));
}

void stop_progress_display(HWND dialog) {
    if (!display.running) {
        return;
    }
    WinStopTimer(anchor_block, dialog, progress_timer_id);
    display.running = false;
    standard_error_line().erase();
}
