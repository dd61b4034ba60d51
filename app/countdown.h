// SPDX-License-Identifier: MIT
// The countdown timer of the main dialog: one tick a minute; when as many minutes as the interval
// have passed, a tick starts a scan (command 1) and the countdown begins again.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/types.h"
#include "platform/window/win_types.h"

// Ticks since the countdown began. Written by the ticks, by the main dialog's initialisation and
// by a changed interval; the end of a scan leaves it counting.
extern ULONG elapsed_minutes;
// The hours figure of the countdown text last shown.
extern ULONG countdown_hours;

// The main dialog's initialisation: with the Timer option on, starts the timer (elapsed_minutes 0)
// and shows the countdown of the full interval; otherwise shows "The timer is not enabled".
void start_countdown(HWND dialog);

// After a scan: with the Timer option on, starts the timer again and shows the full interval
// (elapsed_minutes goes on from where it was); otherwise shows "The timer is not enabled".
void restart_countdown(HWND dialog);

// A scan thread has started: the countdown pauses until the end of the scan.
void pause_countdown(HWND dialog);

// WM_TIMER of the countdown timer. When the interval has run out, elapsed_minutes is 0 again
// before the scan is started, so ticks that arrive while the Start command waits in a message
// box count from 0 instead of starting a scan each.
void on_timer(HWND dialog);

// After the Options dialog has closed (changed: it ended with OK). Timer off: stopped, "The timer
// is not enabled". Changed, or the timer not running: the countdown begins again with the full
// interval (started only while no scan runs). Unchanged and running: the time that is left.
// While a scan runs the text keeps "A Checksum scan is running".
void update_countdown_after_options(HWND dialog, bool changed);

// The minutes the countdown text shows while the timer counts down; none while it is off or
// paused by a scan. For the views' tray icon.
std::optional<ULONG> countdown_minutes_shown();

// The countdown text for minutes left: "A scan will begin in H hours and M minutes".
void format_countdown(ULONG minutes_left, char* text, size_t size);
