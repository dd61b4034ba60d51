// SPDX-License-Identifier: MIT
// The terminal view end to end: the built program in a pseudo-terminal, its screen read through
// libvterm. The main window's layout at two sizes, the keys of a person at work (a scan, Exit,
// the options, help), a resize, the terminal given back after the ends a terminal program meets,
// and one run inside tmux as a user would have it.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/terminal_run.h"

namespace e2e {
namespace {

class TerminalTest : public FilewardTest {
  protected:
    // The program on a rows x cols terminal, once its main window is drawn.
    std::unique_ptr<TerminalRun> open(int rows = 24, int cols = 80) {
        auto run = std::make_unique<TerminalRun>(work(), rows, cols);
        EXPECT_TRUE(run->wait_until([&] { return drawn(*run); })) << run->screen_text();
        return run;
    }

    // The main window is on the screen whole, from its Start button to its lower right corner.
    static bool drawn(const TerminalRun& run) {
        const std::string last = run.row(run.rows() - 1);
        return place(run, "[ Start ]").first >= 0 && last.size() >= 3 &&
               last.compare(last.size() - 3, 3, "┘") == 0;
    }

    // Where text is on the screen, as (row, col), or (-1, -1).
    static std::pair<int, int> place(const TerminalRun& run, const std::string& text) {
        int row = -1;
        int col = -1;
        return run.find(text, &row, &col) ? std::pair{row, col} : std::pair{-1, -1};
    }
};

class MainWindowLayout : public TerminalTest, public testing::WithParamInterface<ScreenSize> {};

// The window fills the terminal; the controls above the lists keep their rows, those right of
// them their distance from the right edge, and the two lists share the extra rows, so the label
// between them moves down by half of it and the Help button (nearer the bottom) by all of it.
TEST_P(MainWindowLayout, ControlsKeepTheirPlaceFromTheNearestEdge) {
    const auto [rows, cols] = GetParam();
    const auto run = open(rows, cols);
    const int extra_rows = rows - 24;
    EXPECT_EQ(run->row(0).rfind("┌[-]", 0), 0u) << run->screen_text();
    EXPECT_NE(run->row(0).find(" - Fileward "), std::string::npos);
    EXPECT_EQ(run->row(rows - 1).rfind("└", 0), 0u);
    EXPECT_EQ(place(*run, "Extension:"), std::pair(2, 2));
    EXPECT_EQ(place(*run, "Error Messages"), std::pair(7, 3));
    EXPECT_EQ(place(*run, "Status Messages"), std::pair(14 + extra_rows / 2, 2));
    EXPECT_EQ(place(*run, "[Add/Del]"), std::pair(2, 29));
    EXPECT_EQ(place(*run, "[ Start ]"), std::pair(4, cols - 13));
    EXPECT_EQ(place(*run, "[ Exit ]"), std::pair(9, cols - 13));
    EXPECT_EQ(place(*run, "[ Options ]"), std::pair(11, cols - 14));
    EXPECT_EQ(place(*run, "[ Help ]"), std::pair(13 + extra_rows, cols - 13));
    EXPECT_EQ(place(*run, "[-C-]"), std::pair(15 + extra_rows, cols - 12));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowLayout,
                         testing::Values(ScreenSize{24, 80}, ScreenSize{40, 120}));

TEST_F(TerminalTest, AltSStartsAScanWhoseLinesAppearInTheStatusList) {
    const auto run = open();
    run->type(alt_s);
    ASSERT_TRUE(run->wait_for_text("Scan ended at")) << run->screen_text();
    const int label_row = place(*run, "Status Messages").first;
    EXPECT_GT(place(*run, "CRC entry created for C:\\A.EXE").first, label_row);
    EXPECT_GT(place(*run, "CRC entry created for C:\\sub\\B.DLL").first, label_row);
}

TEST_F(TerminalTest, ChangedFileLinesAreRedInTheErrorList) {
    const auto run = open();
    run->type(alt_s);
    ASSERT_TRUE(run->wait_for_text("Scan ended at")) << run->screen_text();
    write_text(drive_c("A.EXE"), "changed");
    run->type(alt_s);
    ASSERT_TRUE(run->wait_for_text("The CRC has changed")) << run->screen_text();
    const auto [row, col] = place(*run, "The CRC has changed");
    EXPECT_LT(row, place(*run, "Status Messages").first) << "first shown in the error list";
    EXPECT_EQ(run->colour_at(row, col), 1) << "red";
}

// A line longer than its list ends in an ellipsis; Right scrolls the list sideways to the end of
// the line, with an ellipsis at the start, and Left back.
TEST_F(TerminalTest, LongListLinesShowTheirCutAndRightScrollsToTheirEnd) {
    const std::string deep = "a-directory-with-a-long-name/another-directory-with-a-long-name";
    std::filesystem::create_directories(drive_c(deep));
    write_text(drive_c(deep + "/LAST.EXE"), "x");
    const auto run = open();
    run->type(alt_s);
    ASSERT_TRUE(run->wait_for_text("Scan ended at")) << run->screen_text();
    const std::pair<int, int> line = place(*run, "CRC entry created for C:\\a-directory");
    const int row = line.first;
    const int col = line.second;
    ASSERT_GE(row, 0) << run->screen_text();
    EXPECT_NE(run->row(row).find("…│"), std::string::npos) << run->row(row);
    EXPECT_EQ(place(*run, "LAST.EXE").first, -1);
    // A click on the line (xterm's SGR report: button, column and row from 1) gives the status
    // list the focus.
    run->type("\033[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M");
    // More presses than the line needs: the list stops at the line's end.
    std::string right;
    std::string left;
    for (int i = 0; i < 12; ++i) {
        right += "\033OC";
        left += "\033OD";
    }
    run->type(right);
    ASSERT_TRUE(run->wait_until([&] { return place(*run, "LAST.EXE").first == row; }))
        << run->screen_text();
    // The line clicked, with the list's cursor mark, now begins with the ellipsis.
    EXPECT_EQ(run->row(row).rfind("│ >…", 0), 0u) << run->screen_text();
    run->type(left);
    EXPECT_TRUE(run->wait_until([&] {
        return place(*run, "CRC entry created for C:\\a-directory") == line;
    })) << run->screen_text();
}

TEST_F(TerminalTest, AltEThenEnterAnswersYesAndEndsWithStatusZero) {
    const auto run = open();
    run->type(alt_e);
    ASSERT_TRUE(run->wait_for_text("Do you really want to exit?")) << run->screen_text();
    run->type("\r");
    EXPECT_EQ(run->finish(), 0);
    EXPECT_FALSE(run->alternate_screen());
}

// OK keeps the options for the run; Exit offers to save them, and Enter takes the default Yes of
// both questions.
TEST_F(TerminalTest, OptionsCheckBoxesToggleWithSpaceAndOkKeepsThemForTheSave) {
    const auto run = open();
    run->type(alt_o);
    ASSERT_TRUE(run->wait_for_text("[ ] Replace CRC value")) << run->screen_text();
    run->type(" ");
    ASSERT_TRUE(run->wait_for_text("[x] Replace CRC value")) << run->screen_text();
    // Shift+Tab goes backwards in screen order: Help, Cancel, OK.
    run->type(std::string(shift_tab) + shift_tab + shift_tab + "\r");
    ASSERT_TRUE(run->wait_until([&] { return place(*run, "Set Options").first < 0; }))
        << run->screen_text();
    run->type(alt_e);
    ASSERT_TRUE(run->wait_for_text("Do you want to save your changes?")) << run->screen_text();
    run->type("\r");
    ASSERT_TRUE(run->wait_for_text("Do you really want to exit?")) << run->screen_text();
    run->type("\r");
    EXPECT_EQ(run->finish(), 0);
    EXPECT_TRUE(contains(read_text(env.config_directory() + "/profile.ini"), "Replace=1"));
}

TEST_F(TerminalTest, F1ShowsHelpAndEscClosesIt) {
    const auto run = open();
    run->type(f1);
    ASSERT_TRUE(run->wait_for_text("FILEWARD Help")) << run->screen_text();
    run->type("\033");
    EXPECT_TRUE(run->wait_until([&] { return place(*run, "FILEWARD Help").first < 0; }))
        << run->screen_text();
}

TEST_F(TerminalTest, ResizeDrawsTheWindowAtTheNewSize) {
    const auto run = open(24, 80);
    run->resize(40, 120);
    EXPECT_TRUE(run->wait_until([&] {
        return run->rows() == 40 && drawn(*run) && place(*run, "[ Start ]").second == 120 - 13;
    })) << run->screen_text();
}

struct EndingSignal {
    int signal_number;
    int status;
};

void PrintTo(const EndingSignal& e, std::ostream* out) {
    *out << strsignal(e.signal_number);
}

class TerminalGivenBack : public TerminalTest, public testing::WithParamInterface<EndingSignal> {};

// SIGTERM ends the run through the window services; SIGABRT ends the process in its handler.
// Either way the normal screen, the cursor and the terminal's modes are back.
TEST_P(TerminalGivenBack, AfterTheSignal) {
    const auto run = open();
    ASSERT_TRUE(run->alternate_screen());
    run->send(GetParam().signal_number);
    EXPECT_EQ(run->finish(), GetParam().status);
    EXPECT_FALSE(run->alternate_screen());
    EXPECT_TRUE(run->cursor_visible());
    const termios& start = run->modes_at_start();
    const termios& end = run->modes_at_end();
    EXPECT_EQ(end.c_lflag & (ICANON | ECHO | ISIG), start.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(end.c_iflag & ICRNL, start.c_iflag & ICRNL);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalGivenBack,
                         testing::Values(EndingSignal{SIGTERM, 0},
                                         EndingSignal{SIGABRT, 128 + SIGABRT}));

// tmux: what the user sees, driven with tmux's own keys.
class TmuxSession {
  public:
    explicit TmuxSession(std::string socket) : socket_(std::move(socket)) {}
    ~TmuxSession() { tmux("kill-server"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    int tmux(const std::string& arguments) const {
        return std::system(
            ("tmux -S '" + socket_ + "' -f /dev/null " + arguments + " >/dev/null 2>&1").c_str());
    }
    std::string capture() const {
        std::string out;
        FILE* pipe =
            popen(("tmux -S '" + socket_ + "' capture-pane -p -t fw 2>/dev/null").c_str(), "r");
        if (pipe == nullptr) {
            return out;
        }
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
        return out;
    }
    bool wait_for(const std::function<bool()>& ready) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

  private:
    std::string socket_;
};

TEST_F(TerminalTest, RunsInTmuxAsAUserWould) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const TmuxSession session(env.tree().file("tmux.sock"));
    const std::string status_file = env.tree().file("status");
    const std::string command = "cd '" + work() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                "LANG=C.UTF-8 '" FILEWARD_PROGRAM "'; echo $? > '" +
                                status_file + "'";
    ASSERT_EQ(session.tmux("new-session -d -s fw -x 80 -y 24 \"" + command + "\""), 0);
    ASSERT_TRUE(session.wait_for([&] { return contains(session.capture(), "[ Start ]"); }))
        << session.capture();
    session.tmux("send-keys -t fw M-s");
    ASSERT_TRUE(session.wait_for([&] { return contains(session.capture(), "Scan ended at"); }))
        << session.capture();
    session.tmux("send-keys -t fw M-e");
    ASSERT_TRUE(session.wait_for([&] {
        return contains(session.capture(), "Do you really want to exit?");
    })) << session.capture();
    session.tmux("send-keys -t fw Enter");
    ASSERT_TRUE(session.wait_for([&] { return contains(read_text(status_file), "\n"); }));
    EXPECT_EQ(read_text(status_file), "0\n");
}

// Ctrl+Z under a parent in the same process group (a make, a shell script): the parent stops at
// once, so the shell may take the terminal back before the program has given it back. The
// program must still stop exactly once and come back drawn after fg.
// The state letter of the process running FILEWARD_PROGRAM in directory ('S' sleeping, 'T'
// stopped, ...), from /proc; 0 when there is none.
char program_state_in(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::canonical(FILEWARD_PROGRAM, error);
    const fs::path place = fs::canonical(directory, error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const fs::path& proc = entry.path();
        if (fs::read_symlink(proc / "exe", error) != program || error ||
            fs::read_symlink(proc / "cwd", error) != place || error) {
            continue;
        }
        const std::string stat = read_text((proc / "stat").string());
        const size_t end_of_name = stat.rfind(')');
        if (end_of_name != std::string::npos && end_of_name + 2 < stat.size()) {
            return stat[end_of_name + 2];
        }
    }
    return 0;
}

TEST_F(TerminalTest, CtrlZUnderAParentStopsOnceAndFgDrawsTheWindowAgain) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0 ||
        std::system("command -v bash >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux or bash is not installed";
    }
    const TmuxSession session(env.tree().file("tmux.sock"));
    const std::string status_file = env.tree().file("status");
    const std::string shell = "cd '" + work() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                              "LANG=C.UTF-8 PS1=prompt: bash --norc --noprofile -i";
    ASSERT_EQ(session.tmux("new-session -d -s fw -x 80 -y 24 \"" + shell + "\""), 0);
    ASSERT_TRUE(session.wait_for([&] { return contains(session.capture(), "prompt:"); }));
    session.tmux("send-keys -t fw \"sh -c \\\"'" FILEWARD_PROGRAM "'; echo \\\\\\$? > '" +
                 status_file + "'\\\"\" Enter");
    ASSERT_TRUE(session.wait_for([&] { return contains(session.capture(), "[ Start ]"); }))
        << session.capture();
    session.tmux("send-keys -t fw C-z");
    // The shell may print its "Stopped" line before the program has left its screen, and the
    // line then goes with that screen; the process's own state says it has stopped.
    ASSERT_TRUE(session.wait_for([&] { return program_state_in(work()) == 'T'; }))
        << session.capture();
    session.tmux("send-keys -t fw fg Enter");
    // Drawn again: the window whole, the shell's lines ("prompt:fg") gone from the screen. Keys
    // typed before that would meet the shell's modes, echoed and held for a whole line.
    ASSERT_TRUE(session.wait_for([&] {
        const std::string screen = session.capture();
        return contains(screen, "[ Start ]") && !contains(screen, "prompt:");
    })) << session.capture();
    session.tmux("send-keys -t fw M-e");
    ASSERT_TRUE(session.wait_for([&] {
        return contains(session.capture(), "Do you really want to exit?");
    })) << session.capture();
    session.tmux("send-keys -t fw Enter");
    ASSERT_TRUE(session.wait_for([&] { return contains(read_text(status_file), "\n"); }))
        << session.capture();
    EXPECT_EQ(read_text(status_file), "0\n");
}

}  // namespace
}  // namespace e2e
