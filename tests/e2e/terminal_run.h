// SPDX-License-Identifier: MIT
// The built program in a pseudo-terminal, for the terminal view's end-to-end tests: started with
// forkpty in a directory, on a terminal of a given size (TERM=xterm-256color, a UTF-8 locale, no
// display), its output fed to a libvterm screen that the tests read as text, cell by cell. Keys
// are written to the terminal as a person's keyboard sends them; a resize changes the terminal's
// size (the program gets SIGWINCH) and the screen's together.
//
// Every wait reads the program's output until its condition holds or guard_seconds have passed,
// so no result depends on a fixed pause.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// The bytes a terminal sends for the keys the terminal cases press.
constexpr const char* alt_space = "\033 ";
constexpr const char* alt_a = "\033a";
constexpr const char* alt_c = "\033c";
constexpr const char* alt_e = "\033e";
constexpr const char* alt_o = "\033o";
constexpr const char* alt_s = "\033s";
constexpr const char* f1 = "\033OP";
constexpr const char* shift_tab = "\033[Z";

// A terminal's size, for the cases that run over several.
struct ScreenSize {
    int rows;
    int cols;
};

inline void PrintTo(const ScreenSize& size, std::ostream* out) {
    *out << size.cols << "x" << size.rows;
}

class TerminalRun {
  public:
    // Starts FILEWARD_PROGRAM with arguments in directory on a rows x cols terminal, with the
    // test process's environment and extra_environment ("NAME=value", in place of the same
    // name's value there).
    TerminalRun(const std::string& directory, int rows, int cols,
                const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& extra_environment = {});
    // Kills a program still running with SIGKILL.
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Reads output until ready() is true; false when the guard passed or the program ended first.
    bool wait_until(const std::function<bool()>& ready);
    // Reads output until text is on the screen.
    bool wait_for_text(const std::string& text);

    // One row of the screen as UTF-8, trailing blanks kept (every cell one character).
    std::string row(int index) const;
    std::string screen_text() const;  // the rows, each ended by '\n'
    // The row and column (in cells) of the first place text is on the screen; false if none.
    bool find(const std::string& text, int* row, int* col) const;
    // The screen cell's foreground colour index (0 to 15), or -1 for the default colour.
    int colour_at(int row, int col) const;
    // The screen cell is shown in reverse video (a focused button).
    bool reverse_at(int row, int col) const;
    bool alternate_screen() const { return alternate_screen_; }
    bool cursor_visible() const { return cursor_visible_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    void type(const std::string& keys);
    void resize(int rows, int cols);
    void send(int signal_number);

    // Waits for the end (reading output meanwhile), at most the guard; -1 when it did not end.
    // Returns the exit status, or 128 + the signal that ended it.
    int finish();
    // The pseudo-terminal's modes as the program left them (read after its end).
    const termios& modes_at_end() const { return modes_at_end_; }
    const termios& modes_at_start() const { return modes_at_start_; }

  private:
    // Reads what is there within timeout_ms; false once the program has closed the terminal.
    bool read_output(int timeout_ms);
    static int on_termprop(int prop, void* value, void* user);

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    int rows_;
    int cols_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool alternate_screen_ = false;
    bool cursor_visible_ = true;
    termios modes_at_start_{};
    termios modes_at_end_{};
};

}  // namespace e2e
