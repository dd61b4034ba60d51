// SPDX-License-Identifier: MIT
// The progress line on a terminal (see terminal_line.h).
#include "app/cli/terminal_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/kernel/fd_io.h"

namespace {

// The terminal echoes an interrupt key as "^C" where the cursor stands, at the line's end: the
// erase covers it too, so it does not stay beside the line written next.
constexpr size_t echo_columns = 2;

}  // namespace

size_t TerminalLine::width() const {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

// A terminal made narrower since the line was drawn has cut it (or wrapped it, which no blanks
// can undo): blanks up to the last column but one cover it without wrapping themselves.
size_t TerminalLine::within_width(size_t columns) const {
    const size_t now = width();
    return now > 0 && columns >= now ? now - 1 : columns;
}

void TerminalLine::show(std::string_view text, size_t columns) {
    const std::lock_guard<std::mutex> hold(lock_);
    std::string bytes = "\r";
    bytes += text;
    const size_t covered = within_width(shown_);
    if (covered > columns) {
        bytes.append(covered - columns, ' ');
    }
    ::write_all(fd_, bytes);  // a terminal gone with its session loses the line
    shown_ = std::max(covered, columns);
}

void TerminalLine::erase() {
    const std::lock_guard<std::mutex> hold(lock_);
    erase_held();
}

void TerminalLine::erase_unless_held() {
    const std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
    if (hold.owns_lock()) {
        erase_held();
    }
}

void TerminalLine::print(std::string_view text) {
    const std::lock_guard<std::mutex> hold(lock_);
    std::string bytes(text);
    bytes += '\n';
    ::write_all(fd_, bytes);  // a terminal gone with its session loses the line
}

TerminalLine::Hold::Hold(TerminalLine& line) : lock_(line.lock_) {
    line.erase_held();
}

void TerminalLine::erase_held() {
    if (shown_ == 0) {
        return;
    }
    std::string bytes = "\r";
    bytes.append(within_width(shown_ + echo_columns), ' ');
    bytes += '\r';
    ::write_all(fd_, bytes);  // a terminal gone with its session loses the line
    shown_ = 0;
}

TerminalLine& standard_error_line() {
    static TerminalLine line(STDERR_FILENO);
    return line;
}
