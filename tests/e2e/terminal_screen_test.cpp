// SPDX-License-Identifier: MIT
// The terminal view at the edges of what a terminal offers, end to end: a terminal type that
// cannot take the view (the run goes on unattended, or --terminal ends with 3), a terminal
// smaller than the windows (a notice until it grows, the keys waiting), and the main window's
// bottom line before, during and after a scan, with the focus back on Start after Cancel.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/terminal_run.h"

namespace e2e {
namespace {

constexpr const char* idle_keys = "F1 Help  Tab Next  Alt+S Start  Alt+O Options  Alt+E Exit";

bool on_screen(const TerminalRun& run, const std::string& text) {
    int row = 0;
    int col = 0;
    return run.find(text, &row, &col);
}

struct RefusedType {
    const char* name;
    const char* term;  // TERM's value
    bool option;       // --terminal
    int status;
    const char* line;  // on standard error, the terminal's screen here
};

void PrintTo(const RefusedType& c, std::ostream* out) {
    *out << c.name;
}

class RefusedTerminalType : public FilewardTest, public testing::WithParamInterface<RefusedType> {};

// Without --terminal the run is the unattended one (Start=1, End=1: one scan, its index, status
// 0), after one line saying why; with it, status 3 and nothing scanned.
TEST_P(RefusedTerminalType, GoesOnUnattendedOrEndsWithThree) {
    const RefusedType& c = GetParam();
    unattended();
    TerminalRun run(work(), 24, 80,
                    c.option ? std::vector<std::string>{"--terminal"} : std::vector<std::string>{},
                    {std::string("TERM=") + c.term});
    EXPECT_EQ(run.finish(), c.status) << run.screen_text();
    EXPECT_TRUE(on_screen(run, c.line)) << run.screen_text();
    EXPECT_FALSE(on_screen(run, "[ Start ]")) << "no window drawn";
    EXPECT_FALSE(run.alternate_screen());
    EXPECT_EQ(std::filesystem::exists(index_path()), !c.option);
}

const RefusedType refused_types[] = {
    {"Dumb", "dumb", false, 0, "fileward: the terminal type TERM=dumb cannot place the cursor"},
    {"Unknown", "no-such-terminal", false, 0,
     "fileward: the terminal type TERM=no-such-terminal is not known to terminfo"},
    {"Empty", "", false, 0, "fileward: TERM is empty or not set"},
    {"DumbWithOption", "dumb", true, 3,
     "fileward: --terminal: the terminal type TERM=dumb cannot place the cursor"},
};

INSTANTIATE_TEST_SUITE_P(Types, RefusedTerminalType, testing::ValuesIn(refused_types),
                         [](const auto& info) { return std::string(info.param.name); });

class TooSmallTerminal : public FilewardTest, public testing::WithParamInterface<ScreenSize> {};

// The notice alone, centred; a key typed meanwhile waits and is taken once the terminal has
// grown to 80 x 24.
TEST_P(TooSmallTerminal, ShowsTheNoticeUntilResizedAndTheKeysWait) {
    const auto [rows, cols] = GetParam();
    TerminalRun run(work(), rows, cols);
    const std::string notice = "Fileward needs a terminal of at least 80 × 24 (now " +
                               std::to_string(cols) + " × " + std::to_string(rows) + ")";
    ASSERT_TRUE(run.wait_for_text(notice)) << run.screen_text();
    int row = 0;
    int col = 0;
    ASSERT_TRUE(run.find(notice, &row, &col));
    const int notice_cols = static_cast<int>(notice.size()) - 2;  // each "×": 2 bytes, 1 cell
    EXPECT_EQ(row, (rows - 1) / 2);
    EXPECT_EQ(col, (cols - notice_cols) / 2);
    EXPECT_FALSE(on_screen(run, "Fileward ─")) << "no window behind it";
    run.type(alt_e);
    run.resize(24, 80);
    ASSERT_TRUE(run.wait_for_text("Do you really want to exit?")) << run.screen_text();
    EXPECT_FALSE(on_screen(run, "needs a terminal"));
    run.type("\r");
    EXPECT_EQ(run.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTerminal,
                         testing::Values(ScreenSize{20, 70}, ScreenSize{24, 79},
                                         ScreenSize{23, 80}));

// Ctrl+C is the terminal's signal and ends the program at any size.
TEST_F(FilewardTest, CtrlCEndsTheProgramOnATooSmallTerminal) {
    TerminalRun run(work(), 10, 40);
    ASSERT_TRUE(run.wait_for_text("Fileward needs a terminal")) << run.screen_text();
    run.type("\x03");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_FALSE(run.alternate_screen());
}

// A scan that lasts until it is cancelled: drive C also holds BIG.EXE, a sparse file of 1 TiB
// whose checksum takes minutes.
class BottomLineTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        const int big = open(drive_c("BIG.EXE").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(big, 0);
        const int grown = ftruncate(big, off_t{1} << 40);
        const int error = errno;
        close(big);
        if (grown != 0 && (error == EFBIG || error == EINVAL)) {
            GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
        }
        ASSERT_EQ(grown, 0);
    }

    // The text of the bottom line: the last row's text after "└─ ", up to the border again.
    static std::string bottom_line(const TerminalRun& run) {
        const std::string last = run.row(run.rows() - 1);
        const std::string corner = "└─ ";
        if (last.rfind(corner, 0) != 0) {
            return {};
        }
        const size_t end = last.find(" ─", corner.size());
        return last.substr(corner.size(), end == std::string::npos ? end : end - corner.size());
    }
};

// Idle, the keys; while the scan runs, the count and the directory; after Cancel, the summary,
// and the focus (the reversed button) on Start.
TEST_F(BottomLineTest, ShowsTheKeysThenTheProgressThenTheSummary) {
    TerminalRun run(work(), 24, 80);
    ASSERT_TRUE(run.wait_until([&] { return bottom_line(run) == idle_keys; })) << run.screen_text();
    run.type(alt_s);
    // The directory is the one a walk entered last: the root or sub, as the threads go.
    ASSERT_TRUE(run.wait_until([&] {
        return bottom_line(run).find(" files checked - C:") != std::string::npos;
    })) << run.screen_text();
    run.type(alt_c);
    ASSERT_TRUE(run.wait_until([&] {
        const std::string line = bottom_line(run);
        return line.find(" files checked, ") != std::string::npos &&
               line.find(" failures, ") != std::string::npos;
    })) << run.screen_text();
    EXPECT_TRUE(on_screen(run, "Checksum halted - Cancel has been pressed"));
    int row = 0;
    int col = 0;
    ASSERT_TRUE(run.find("[ Start ]", &row, &col));
    EXPECT_TRUE(run.wait_until([&] { return run.reverse_at(row, col + 2); }))
        << "Start has the focus";
    ASSERT_TRUE(run.find("[ Cancel ]", &row, &col) || run.find("[Cancel]", &row, &col));
    EXPECT_FALSE(run.reverse_at(row, col + 2));
    run.type(alt_e);
    ASSERT_TRUE(run.wait_for_text("Do you really want to exit?")) << run.screen_text();
    run.type("\r");
    EXPECT_EQ(run.finish(), 5) << "a scan stopped before its end";
}

}  // namespace
}  // namespace e2e
