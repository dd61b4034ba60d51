// SPDX-License-Identifier: MIT
// The program in a pseudo-terminal read through libvterm (see terminal_run.h).
#include "tests/e2e/terminal_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

// Runs the program under test as the child of a pseudo-terminal and turns the bytes it writes into
// a screen that tests can query. Output moves only when a waiting method calls read_output, which
// feeds libvterm; the queries then look at libvterm's cells, so they show the state as of the last
// read. Keys, sizes and signals go the other way and return without waiting for a reaction, so a
// test follows them with a wait. Calling finish reaps the child and drains its last output, after
// which the final modes and screen flags can be checked.
std::string name_of(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The environment of the child: the test's own without the display variables and locale
// choices, on an xterm in a UTF-8 locale, with extra last; a name in extra replaces the one
// here ("TERM=dumb").
std::vector<std::string> terminal_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = name_of(entry);
        // The rfind with position 0 is a prefix test, so LC_ALL, LC_CTYPE and the like are dropped
        // too and cannot override the LANG set below.
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
            name == "TERM" || name == "LANG" || name.rfind("LC_", 0) == 0) {
            continue;
        }
        out.push_back(entry);
    }
    out.emplace_back("TERM=xterm-256color");
    out.emplace_back("LANG=C.UTF-8");
    for (const std::string& entry : extra) {
        // Erasing before appending leaves one entry per name; with duplicates, which value a
        // program sees would depend on how it searches its environment.
        std::erase_if(out, [&](const std::string& e) { return name_of(e) == name_of(entry); });
        out.push_back(entry);
    }
    return out;
}

// Encodes one code point in one to four bytes. For "×", 0xD7: 0xC0 | (0xD7 >> 6) is 0xC3 and 0x80
// | (0xD7 & 0x3F) is 0x97.
std::string utf8(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

using Clock = std::chrono::steady_clock;

}  // namespace

TerminalRun::TerminalRun(const std::string& directory, int rows, int cols,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extra_environment)
    : rows_(rows), cols_(cols) {
    vterm_ = vterm_new(rows, cols);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    // Static because libvterm keeps the pointer to the callbacks, not a copy; the table must
    // outlive every screen.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            return on_termprop(prop, value, user);
        };
        return c;
    }();
    // The callbacks get this object's address as user, one reason why a TerminalRun can be neither
    // copied nor moved.
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);

    const std::vector<std::string> environment = terminal_environment(extra_environment);
    std::vector<std::string> argv_text{FILEWARD_PROGRAM};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers borrow from argv_text and environment, which must stay alive and unchanged
    // until execve. All of it is built before the fork, leaving the child only chdir and execve.
    for (const std::string& a : argv_text) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    // Passing the size here gives the terminal its rows and columns before the program starts, so
    // its first size query is already right.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        if (::chdir(directory.c_str()) != 0) {
            // _exit, not exit: the child is a copy of the test process and must not run its exit
            // handlers or flush its buffered output again. A test sees status 127.
            _exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    tcgetattr(master_, &modes_at_start_);
}

TerminalRun::~TerminalRun() {
    // A reaped pid may already belong to another process, and kill with -1 would address every
    // process the user may signal; both are kept out.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
    vterm_free(vterm_);
}

// Takes int and void* so that the header needs no libvterm types; user is the TerminalRun given at
// registration.
int TerminalRun::on_termprop(int prop, void* value, void* user) {
    auto* self = static_cast<TerminalRun*>(user);
    const auto* v = static_cast<const VTermValue*>(value);
    if (prop == VTERM_PROP_ALTSCREEN) {
        self->alternate_screen_ = v->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->cursor_visible_ = v->boolean != 0;
    }
    return 1;
}

bool TerminalRun::read_output(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    // A timeout counts as still open. Only a failed or empty read returns false; on Linux the
    // master's read fails with EIO once the program's side is closed.
    if (::poll(&fd, 1, timeout_ms) <= 0) {
        return true;
    }
    char buffer[8192];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
    return true;
}

bool TerminalRun::wait_until(const std::function<bool()>& ready) {
    const auto end = Clock::now() + std::chrono::seconds(guard_seconds);
    while (!ready()) {
        // Short slices of 50 ms let the deadline be checked even when the program is silent. The
        // condition is tested before any read, so one that already holds returns at once.
        if (Clock::now() >= end || !read_output(50)) {
            return ready();
        }
    }
    return true;
}

// Text is matched within a single row, so a phrase wrapped over two rows is not found.
bool TerminalRun::wait_for_text(const std::string& text) {
    int row = 0;
    int col = 0;
    return wait_until([&] { return find(text, &row, &col); });
}

std::string TerminalRun::row(int index) const {
    std::string out;
    for (int col = 0; col < cols_; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{index, col}, &cell);
        if (cell.width == 0 && col > 0) {
            continue;  // the second half of a wide character
        }
        // A cell never written holds 0 and becomes a space, which keeps later text in its column.
        // Only the cell's first code point is used, so combining marks are left out.
        out += cell.chars[0] == 0 ? std::string(" ") : utf8(cell.chars[0]);
    }
    return out;
}

std::string TerminalRun::screen_text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        out += row(r) + "\n";
    }
    return out;
}

// Leaves row_found and col_found untouched when nothing matches.
bool TerminalRun::find(const std::string& text, int* row_found, int* col_found) const {
    for (int r = 0; r < rows_; ++r) {
        const std::string line = row(r);
        const size_t at = line.find(text);
        if (at == std::string::npos) {
            continue;
        }
        // Cells before the match: count UTF-8 lead bytes.
        int col = 0;
        for (size_t i = 0; i < at; ++i) {
            // Continuation bytes have the form 10xxxxxx and are not counted. In "│ × Start",
            // "Start" is at byte 7 (3 + 1 + 2 + 1) but column 4.
            col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
        }
        *row_found = r;
        *col_found = col;
        return true;
    }
    return false;
}

int TerminalRun::colour_at(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    // A direct RGB colour has no index and also gives -1.
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) {
        return -1;
    }
    return cell.fg.indexed.idx;
}

bool TerminalRun::reverse_at(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell.attrs.reverse != 0;
}

void TerminalRun::type(const std::string& keys) {
    [[maybe_unused]] const ssize_t written = ::write(master_, keys.data(), keys.size());
}

void TerminalRun::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    // Nothing is read between the two size changes, so the redraw that follows SIGWINCH meets a
    // libvterm screen of the new size.
    vterm_set_size(vterm_, rows, cols);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalRun::send(int signal_number) {
    ::kill(pid_, signal_number);
}

int TerminalRun::finish() {
    const auto end = Clock::now() + std::chrono::seconds(guard_seconds);
    while (!reaped_ && Clock::now() < end) {
        int wait_status = 0;
        // WNOHANG lets the loop alternate with reading: a program blocked on a full terminal
        // buffer could never reach its exit. An end by SIGABRT (6) gives 134.
        if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) {
            reaped_ = true;
            status_ =
                WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
            break;
        }
        read_output(20);
    }
    // What the program wrote last is read before the modes are looked at.
    while (reaped_) {
        pollfd fd{master_, POLLIN, 0};
        // The extra poll ends the drain when nothing is left, since read_output returns true on a
        // timeout too.
        if (::poll(&fd, 1, 0) <= 0 || !read_output(0)) {
            break;
        }
    }
    tcgetattr(master_, &modes_at_end_);
    // Once reaped, a second call skips the waiting and returns the stored status again.
    return reaped_ ? status_ : -1;
}

}  // namespace e2e
