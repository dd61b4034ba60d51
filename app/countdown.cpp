// SPDX-License-Identifier: MIT
// The countdown timer (see countdown.h).
#include "app/countdown.h"

#include <cstdio>

#include "app/scan_control.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "app/shell_texts.h"
#include "platform/window/win.h"

// Counts timer ticks towards the interval and keeps the dialog's text in step with them. Starting,
// pausing and option changes all go through start_timer and stop_timer, so timer_running tells
// whether the shown minutes are a live countdown. A tick either shows the minutes left or, at the
// interval, sends the dialog its Start command.
ULONG elapsed_minutes = 0;
ULONG countdown_hours = 0;

namespace {

// Whether the countdown timer is running; main thread only.
bool timer_running = false;
// The minutes the countdown text shows when it is a countdown; main thread only.
ULONG shown_minutes = 0;

constexpr size_t countdown_text_size = 64;

void start_timer(HWND dialog) {
    // When the system grants no timer this stays false, so countdown_minutes_shown gives none and
    // a later close of the options, with no scan running, tries again.
    timer_running =
        WinStartTimer(anchor_block, dialog, countdown_timer_id, countdown_period_ms) != 0;
}

void stop_timer(HWND dialog) {
    WinStopTimer(anchor_block, dialog, countdown_timer_id);
    timer_running = false;
}

void show_countdown(HWND dialog, ULONG minutes_left) {
    shown_minutes = minutes_left;
    char text[countdown_text_size];
    format_countdown(minutes_left, text, sizeof text);
    WinSetDlgItemText(dialog, countdown_text_id, text);
}

ULONG minutes_left() {
    // Both values are unsigned: with 40 minutes elapsed and an interval of 30, a plain subtraction
    // would wrap to a huge number, so the result stops at 0.
    return elapsed_minutes < interval_minutes ? interval_minutes - elapsed_minutes : 0;
}

}  // namespace

void format_countdown(ULONG minutes_left, char* text, size_t size) {
    // 135 minutes give 2 hours, and 135 - 120 leaves 15 minutes.
    countdown_hours = minutes_left / 60;
    std::snprintf(text, size, countdown_format, static_cast<unsigned long>(countdown_hours),
                  static_cast<unsigned long>(minutes_left - 60 * countdown_hours));
}

std::optional<ULONG> countdown_minutes_shown() {
    return timer_running ? std::optional<ULONG>(shown_minutes) : std::nullopt;
}

void start_countdown(HWND dialog) {
    elapsed_minutes = 0;
    restart_countdown(dialog);
}

void restart_countdown(HWND dialog) {
    if (!settings.timer) {
        stop_timer(dialog);
        WinSetDlgItemText(dialog, countdown_text_id, timer_off_text);
        return;
    }
    start_timer(dialog);
    show_countdown(dialog, interval_minutes);
}

void pause_countdown(HWND dialog) {
    stop_timer(dialog);
}

void on_timer(HWND dialog) {
    ++elapsed_minutes;
    if (elapsed_minutes >= interval_minutes) {
        // WinSendMsg returns only after the command has been handled, so the count has to be reset
        // before it.
        elapsed_minutes = 0;
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(start_command),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
    }
    show_countdown(dialog, minutes_left());
}

void update_countdown_after_options(HWND dialog, bool changed) {
    const bool scanning = scan_in_progress();
    if (!settings.timer) {
        stop_timer(dialog);
        if (!scanning) {
            WinSetDlgItemText(dialog, countdown_text_id, timer_off_text);
        }
        return;
    }
    if (changed || !timer_running) {
        stop_timer(dialog);
        // During a scan the timer stays stopped and the text untouched; restart_countdown starts
        // it with the new interval afterwards.
        if (!scanning) {
            elapsed_minutes = 0;
            start_timer(dialog);
            show_countdown(dialog, interval_minutes);
        }
        return;
    }
    if (!scanning) {
        show_countdown(dialog, minutes_left());
    }
}
