// SPDX-License-Identifier: MIT
// The terminal's signal handlers (see terminal_signals.h).
//
// Threads: handlers on any thread, touching only atomics, the pipe and the reset buffer, which
// is filled before they are installed and not changed while they are.
#include "platform/terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace termview {
namespace {

// Event signals merge a bit into one atomic word and then write a byte to the pipe, and the main
// thread later takes the whole word and acts on it. Fatal signals use only the bytes and modes
// stored at installation. The previous handlers are kept by array index, so removal walks the same
// arrays. Suspending swaps in SIGTSTP's default action for one stop.
constexpr int event_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t reset_capacity = 512;

std::atomic<int> events{0};
int wake_write = -1;
char reset_bytes[reset_capacity];
size_t reset_length = 0;
termios start_modes{};
struct sigaction previous_event[std::size(event_signals)];
struct sigaction previous_fatal[std::size(fatal_signals)];
bool installed = false;

void on_event(int signal_number) {
    // The write may change errno under code interrupted between a failed call and its check.
    const int saved_errno = errno;
    const int bit = signal_number == SIGWINCH  ? terminal_resized
                    : signal_number == SIGTSTP ? terminal_suspend
                                               : terminal_continued;
    // Set before the byte is written, so a woken reader finds it. Repeats merge: two resizes and a
    // suspend leave 1 | 2 = 3.
    events.fetch_or(bit);
    const char byte = 's';
    [[maybe_unused]] const ssize_t ignored = ::write(wake_write, &byte, 1);
    errno = saved_errno;
}

void on_fatal(int signal_number) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, reset_bytes, reset_length);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &start_modes);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

void install_terminal_signals(int wake_fd, const std::string& reset, const termios& modes) {
    wake_write = wake_fd;
    // A longer sequence is cut: of 600 bytes the first 512 are kept.
    reset_length = std::min(reset.size(), reset_capacity);
    std::memcpy(reset_bytes, reset.data(), reset_length);
    start_modes = modes;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_event;
    for (size_t i = 0; i < std::size(event_signals); ++i) {
        sigaction(event_signals[i], &action, &previous_event[i]);
    }
    action.sa_handler = on_fatal;
    // SA_NODEFER leaves the signal unblocked in its handler, so on_fatal's raise acts at once;
    // with SA_RESETHAND a second such fault meets the default action.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (size_t i = 0; i < std::size(fatal_signals); ++i) {
        sigaction(fatal_signals[i], &action, &previous_fatal[i]);
    }
    installed = true;
}

void remove_terminal_signals() {
    // Without an installation the saved actions are still zeroed or out of date.
    if (!installed) {
        return;
    }
    for (size_t i = 0; i < std::size(event_signals); ++i) {
        sigaction(event_signals[i], &previous_event[i], nullptr);
    }
    for (size_t i = 0; i < std::size(fatal_signals); ++i) {
        sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
    }
    installed = false;
}

int take_terminal_events() {
    // One atomic step: a separate read and clear could lose a bit set in between.
    return events.exchange(0);
}

namespace {

void stop_process_now() {
    struct sigaction ours {};
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    // A blocked SIGTSTP would only stay pending, and the handler would be back before it arrived.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace

void suspend_process(void (*give_back_terminal)()) {
    if (::tcgetpgrp(STDOUT_FILENO) == ::getpgrp()) {
        struct sigaction ignore {};
        struct sigaction before {};
        sigemptyset(&ignore.sa_mask);
        ignore.sa_handler = SIG_IGN;
        // The shell may take the terminal after the check above; changing its modes from the
        // background would then raise SIGTTOU and stop the process here.
        sigaction(SIGTTOU, &ignore, &before);
        give_back_terminal();
        sigaction(SIGTTOU, &before, nullptr);
    }
    stop_process_now();
}

}  // namespace termview
