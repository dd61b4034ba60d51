// SPDX-License-Identifier: MIT
// The watching thread of the exit signals (see signal_watch.h).
#include "app/signal_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/cli/terminal_line.h"
#include "platform/window/win.h"

namespace {

// Waits for the exit signals on a thread of its own and turns the first into a quit message.
// block_exit_signals has to run before start_signal_watch, since sigwait needs the signals
// blocked. The two atomics are shared with the callers: stopping marks a wake-up as the stop
// request, and first_signal keeps the number for ending_signal.
std::thread watcher;
std::atomic<bool> stopping{false};
std::atomic<int> first_signal{0};

sigset_t exit_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void watch(HMQ queue) {
    const sigset_t set = exit_signals();
    for (;;) {
        int signal_number = 0;
        if (sigwait(&set, &signal_number) != 0 || stopping.load()) {
            return;
        }
        if (first_signal.load() != 0) {
            standard_error_line().erase_unless_held();
            _exit(128 + signal_number);
        }
        first_signal = signal_number;
        WinPostQueueMsg(queue, WM_QUIT, MPVOID, MPVOID);
    }
}

}  // namespace

void block_exit_signals() {
    const sigset_t set = exit_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void start_signal_watch(HMQ queue) {
    if (watcher.joinable()) {
        return;
    }
    stopping = false;
    watcher = std::thread(watch, queue);
}

void stop_signal_watch() {
    if (!watcher.joinable()) {
        return;
    }
    // Set before the kill, or the watcher could take this SIGTERM for a real one.
    stopping = true;
    // The signal is blocked everywhere, so it goes to the watcher's sigwait and nowhere else: it
    // wakes the watcher, which then returns, rather than ending a thread.
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread,cert-pos44-c)
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
}
