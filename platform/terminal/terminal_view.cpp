// SPDX-License-Identifier: MIT
// The terminal view: taking and giving back the terminal, waiting, waking, the signals of the
// terminal and the batching of redraws (see terminal_view.h). Drawing is in screen_draw.cpp, the
// keys and the mouse in key_input.cpp.
//
// Threads: wake() writes one byte to the wake pipe and may run on any thread; the rest runs on
// the main thread.
#include "platform/terminal/terminal_view.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>

#include "platform/terminal/terminal_check.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/window/win_styles.h"

// curses comes after the project's headers: it defines TRUE and FALSE as macros.
#include <curses.h>
#include <term.h>

namespace termview {
namespace {

// While something changes without any input (a scan posting lines), the screen is drawn at most
// once in this many milliseconds.
constexpr uint64_t redraw_period_ms = 200;

uint64_t now_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? std::string()
                                                                          : std::string(value);
}

// What puts the terminal back as curses found it: attributes off, mouse reports off, the keypad
// in its normal mode, the cursor shown, the normal screen again.
std::string reset_sequence(bool mouse) {
    std::string reset = capability("sgr0");
    if (mouse) {
        reset += "\033[?1000l\033[?1002l\033[?1006l";
    }
    reset += capability("rmkx") + capability("cnorm") + capability("rmcup");
    return reset;
}

}  // namespace

TerminalView::TerminalView(std::string program_name)
    : program_name_(std::move(program_name)), refusal_(check_terminal()) {
    if (refusal_ != TerminalRefusal::none) {
        return;
    }
    if (::tcgetattr(STDIN_FILENO, &start_modes_) != 0) {
        refusal_ = TerminalRefusal::not_a_terminal;
        return;
    }
    std::setlocale(LC_CTYPE, "");
    if (::pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        refusal_ = TerminalRefusal::not_a_terminal;
        return;
    }
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        refusal_ = TerminalRefusal::unknown_type;
        ::close(wake_pipe_[0]);
        ::close(wake_pipe_[1]);
        wake_pipe_[0] = wake_pipe_[1] = -1;
        return;
    }
    set_term(screen_);
    // cbreak, not raw: Ctrl+C stays SIGINT and Ctrl+Z SIGTSTP.
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(100);
    curs_set(0);
    const bool mouse = mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr) != 0;
    mouseinterval(0);
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        for (short c = 1; c < 7; ++c) {
            init_pair(c, c, -1);
        }
        colours_ = true;
    }
    // Lines the program writes on standard error while the screen is taken would be lost with
    // the terminal's second screen: they are kept and shown after it is given back.
    if (::isatty(STDERR_FILENO)) {
        std::fflush(stderr);
        held_error_ = std::tmpfile();
        if (held_error_ != nullptr) {
            saved_error_fd_ = ::dup(STDERR_FILENO);
            ::dup2(::fileno(held_error_), STDERR_FILENO);
        }
    }
    install_terminal_signals(wake_pipe_[1], reset_sequence(mouse), start_modes_);
}

TerminalView::~TerminalView() {
    if (screen_ == nullptr) {
        return;
    }
    remove_terminal_signals();
    endwin();
    delscreen(screen_);
    ::close(wake_pipe_[0]);
    ::close(wake_pipe_[1]);
    if (held_error_ != nullptr) {
        std::fflush(stderr);
        ::dup2(saved_error_fd_, STDERR_FILENO);
        ::close(saved_error_fd_);
        std::rewind(held_error_);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_error_)) > 0;) {
            [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, buffer, n);
        }
        std::fclose(held_error_);
    }
}

void TerminalView::wake() {
    // One byte in the pipe wakes the wait; the posts that come before the wait has drained it
    // need none of their own, so a flood of posted lines costs a write now and then, not each.
    if (wake_pending_.exchange(true)) {
        return;
    }
    const char byte = 'w';
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe_[1], &byte, 1);
}

void TerminalView::act_on_terminal_events() {
    int events = take_terminal_events();
    while (events & terminal_suspend) {
        suspend_process([] { endwin(); });
        // The SIGCONT that woke the process, and a Ctrl+Z that may have come since.
        events = (events & ~terminal_suspend) | take_terminal_events();
    }
    if ((events & terminal_continued) && !isendwin()) {
        // Stopped while the shell already had the terminal back (or by SIGSTOP), the view could
        // not give it its modes; the shell's are in force now. After endwin the next refresh puts
        // back every mode of the view (no echo, keys one at a time, keypad, mouse) and the screen.
        endwin();
    }
    if (events & terminal_resized) {
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resize_term(size.ws_row, size.ws_col);
        }
    }
    if (events != 0) {
        clearok(curscr, TRUE);
        dirty_ = true;
        typed_since_draw_ = true;
    }
}

void TerminalView::wait_for_events(std::optional<ULONG> timeout_ms) {
    const uint64_t start = now_ms();
    for (;;) {
        act_on_terminal_events();
        uint64_t now = now_ms();
        // A running scan's count changes with no change of the model: drawn again each period.
        dirty_ = dirty_ || scanning_;
        if (dirty_ && (typed_since_draw_ || now - last_draw_ms_ >= redraw_period_ms)) {
            draw();
            now = now_ms();
        }
        int wait = -1;
        if (timeout_ms) {
            const uint64_t end = start + *timeout_ms;
            wait = static_cast<int>(end > now ? end - now : 0);
        }
        if (dirty_) {
            const uint64_t due = last_draw_ms_ + redraw_period_ms;
            const int until_draw = static_cast<int>(due > now ? due - now : 0);
            wait = wait < 0 ? until_draw : std::min(wait, until_draw);
        }
        pollfd fds[2] = {{wake_pipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Keys wait unread on a terminal too small for the windows, so its input is not
        // watched: a resize comes through the wake pipe.
        const bool keys_wait = input_gone_ || too_small();
        const int ready = ::poll(fds, keys_wait ? 1 : 2, wait);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wake_pipe_[0], drain, sizeof drain) > 0) {
            }
            // Cleared only after the drain: a wake() that finds it set comes after this point,
            // and so does its byte, which the next wait sees; its post was queued before it, and
            // the caller looks at the queue after this return.
            wake_pending_.store(false);
            act_on_terminal_events();
            return;
        }
        if (!keys_wait && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            input_gone_ = true;  // the terminal went away; SIGHUP ends the program
        }
        if (!keys_wait && (fds[1].revents & POLLIN)) {
            return;
        }
        if (timeout_ms && now_ms() >= start + *timeout_ms) {
            return;
        }
    }
}

void TerminalView::window_destroyed(const winmodel::Window& window) {
    lists_.erase(window.handle);
    if (menu_frame_ == window.handle) {
        menu_frame_ = 0;
    }
    dirty_ = true;
}

void TerminalView::message_box_opened(const winmodel::MessageBoxRequest& box) {
    box_serial_ = box.serial;
    box_answer_ = 0;
    dirty_ = true;
    typed_since_draw_ = true;
}

void TerminalView::show_help_panel(const winmodel::HelpPanelRequest& panel) {
    help_ = HelpShown{cell_text(panel.window_title), cell_text(panel.panel_title),
                      help_paragraphs(panel.panel_text), 0};
    dirty_ = true;
    typed_since_draw_ = true;
}

void TerminalView::alarm(USHORT) {
    if (screen_ != nullptr) {
        beep();
    }
}

LONG TerminalView::screen_width() const {
    return (screen_ != nullptr ? COLS : 80) * du_per_column;
}

LONG TerminalView::screen_height() const {
    return (screen_ != nullptr ? LINES : 24) * du_per_row;
}

}  // namespace termview
