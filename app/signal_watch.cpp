// The watching thread of SIGINT and SIGTERM (see signal_watch.h).
#include "app/signal_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/platform/window/win.h"

namespace {

std::thread watcher;
std::atomic<bool> stopping{false};

sigset_t exit_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void watch(HWND dialog) {
    const sigset_t set = exit_signals();
    bool closing = false;
    for (;;) {
        int signal_number = 0;
        if (sigwait(&set, &signal_number) != 0 || stopping.load()) {
            return;
        }
        if (closing) {
            _exit(128 + signal_number);
        }
        closing = true;
        WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
    }
}

}  // namespace

void block_exit_signals() {
    const sigset_t set = exit_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void start_signal_watch(HWND dialog) {
    if (watcher.joinable()) {
        return;
    }
    stopping = false;
    watcher = std::thread(watch, dialog);
}

void stop_signal_watch() {
    if (!watcher.joinable()) {
        return;
    }
    stopping = true;
    // The signal is blocked everywhere, so it goes to the watcher's sigwait and nowhere else.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
}
