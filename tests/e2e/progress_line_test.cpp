// SPDX-License-Identifier: MIT
// The progress line of --scan end to end: on a terminal (a pseudo-terminal read through
// libvterm) the line is there while the scan runs, with the directory being walked in its shown
// form, and gone when the run has ended, the screen holding only the lines a run without a
// terminal prints, even after Ctrl-C; on pipes nothing of it is written, and --progress makes it
// plain lines.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/terminal_run.h"

namespace e2e {
namespace {

// The file whose CRC takes minutes, in the last directory of the walk (every thread enters it
// last), whose name holds an escape sequence that must never reach the terminal as one.
constexpr const char* long_file = "sub/deeper\x1b[31m/BIG.EXE";
constexpr const char* deeper_shown = "deeper%1B[31m";

class ProgressLineTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        std::filesystem::create_directories(
            std::filesystem::path(drive_c(long_file)).parent_path());
        if (!make_long_file(long_file)) {
            GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
        }
    }
};

// The screen's rows without their trailing blanks, empty rows at the end left out.
std::vector<std::string> rows_of(const TerminalRun& run) {
    std::vector<std::string> rows;
    for (int r = 0; r < run.rows(); ++r) {
        std::string row = run.row(r);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool has_control_character(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
    });
}

TEST_F(ProgressLineTest, TerminalShowsTheLineWhileTheScanRunsAndACleanScreenAfter) {
    constexpr int columns = 132;
    TerminalRun run(work(), 24, columns, {"--scan"});
    ASSERT_TRUE(run.wait_until([&] {
        const std::string first = rows_of(run).empty() ? "" : rows_of(run).front();
        return first.starts_with("fileward: ") && contains(first, " files checked, ") &&
               contains(first, "B/s, ") && first.ends_with(deeper_shown);
    })) << run.screen_text();
    EXPECT_EQ(run.colour_at(0, 0), -1) << "no escape sequence of a name reached the terminal";
    EXPECT_LT(rows_of(run).front().size(), static_cast<size_t>(columns)) << "the last column free";
    EXPECT_EQ(rows_of(run).size(), 1u) << "one line, updated in place: " << run.screen_text();
    run.type("\x03");  // Ctrl-C: the terminal echoes ^C at the cursor, then sends SIGINT
    EXPECT_EQ(run.finish(), 5);
    // What a run on pipes prints: the stop and the exit status on standard error, the summary on
    // standard output, each line from its first column.
    const std::vector<std::string> rows = rows_of(run);
    ASSERT_EQ(rows.size(), 3u) << run.screen_text();
    EXPECT_EQ(rows[0], "fileward: the scan was stopped before it finished");
    EXPECT_TRUE(rows[1].starts_with("fileward: ")) << rows[1];
    EXPECT_FALSE(contains(rows[1], "B/s")) << rows[1];
    EXPECT_TRUE(rows[2].starts_with("fileward: ")) << rows[2];
    EXPECT_FALSE(contains(run.screen_text(), "B/s")) << run.screen_text();
}

// --progress on a pipe: plain lines, each a line of its own, without a control character; the
// other lines are as without it.
TEST_F(ProgressLineTest, ForcedOnAPipeItIsPlainLines) {
    FilewardRun program(View::headless, work(), {}, Identity::test_user, {"--scan", "--progress"});
    ASSERT_TRUE(program.wait_for_error_text(std::string(deeper_shown) + "\n"));
    program.send(SIGTERM);
    const RunResult result = program.finish();
    EXPECT_EQ(result.status, 5) << result;
    EXPECT_FALSE(has_control_character(result.standard_error)) << result;
    EXPECT_FALSE(has_control_character(result.standard_output)) << result.standard_output;
    const std::vector<std::string> lines = lines_of(result.standard_error);
    ASSERT_GE(lines.size(), 3u) << result;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("fileward: ") && contains(lines[i], " files checked, ") &&
                    lines[i].ends_with(deeper_shown))
            << lines[i];
    }
    EXPECT_EQ(lines[lines.size() - 2], "fileward: the scan was stopped before it finished");
}

// Without --progress, pipes get nothing of it, however long the scan has run.
TEST_F(ProgressLineTest, PipesGetNothingOfItByDefault) {
    FilewardRun program(View::headless, work(), {}, Identity::test_user, {"--scan"});
    ASSERT_TRUE(wait_for_path(program, index_path() + ".work")) << "the scan did not start";
    settle();
    program.send(SIGTERM);
    const RunResult result = program.finish();
    EXPECT_EQ(result.status, 5) << result;
    EXPECT_FALSE(has_control_character(result.standard_error + result.standard_output)) << result;
    EXPECT_FALSE(contains(result.standard_error, "B/s")) << result;
    EXPECT_EQ(lines_of(result.standard_error).size(), 2u) << result;
}

}  // namespace
}  // namespace e2e
