// SPDX-License-Identifier: MIT
// The progress line of --scan: its text (counts grouped, rates in their units, the directory cut
// from its front to the width, wide characters counted as two columns), the rate over the last
// seconds rather than the whole scan, and the line on a descriptor: drawn in place, erased to a
// clean line before any other writer's line, and plain lines without a control character.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/cli/byte_rate.h"
#include "app/cli/progress_text.h"
#include "app/cli/terminal_line.h"

namespace {

TEST(ProgressTextTest, CountsAndRatesAreShownInTheirUnits) {
    const struct {
        int64_t count;
        std::string grouped;
    } counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {1234567, "1,234,567"}};
    for (const auto& c : counts) {
        EXPECT_EQ(grouped_count(c.count), c.grouped);
    }
    const struct {
        double rate;
        std::string text;
    } rates[] = {{0, "0 B/s"},        {-5, "0 B/s"},       {512, "512 B/s"},    {999.4, "999 B/s"},
                 {999.6, "1.0 kB/s"}, {1800, "1.8 kB/s"},  {250e6, "250 MB/s"}, {1.8e9, "1.8 GB/s"},
                 {9.96e9, "10 GB/s"}, {12.4e9, "12 GB/s"}, {3e15, "3000 TB/s"}};
    for (const auto& r : rates) {
        EXPECT_EQ(byte_rate_text(r.rate), r.text) << r.rate;
    }
}

TEST(ProgressTextTest, LineIsCutToTheWidthKeepingTheDirectorysEnd) {
    const std::string dir = "/usr/lib/x86_64-linux-gnu/dri";
    const std::string whole = "fileward: 12,345 files checked, 1.8 GB/s, " + dir;
    const struct {
        std::string directory;
        size_t columns;
        std::string text;
    } cases[] = {
        {dir, 0, whole},
        {dir, whole.size(), whole},
        {dir, whole.size() - 1,
         "fileward: 12,345 files checked, 1.8 GB/s, .../lib/x86_64-linux-gnu/dri"},
        {dir, 48, "fileward: 12,345 files checked, 1.8 GB/s, ...dri"},
        {dir, 45, "fileward: 12,345 files checked, 1.8 GB/s"},  // no room for a name
        {dir, 20, "fileward: 12,345 fil"},
        {"", 0, "fileward: 12,345 files checked, 1.8 GB/s"},
        {"", 20, "fileward: 12,345 fil"},
        // Wide characters take two columns each, and none is split.
        {"/数据/日本語", 54, "fileward: 12,345 files checked, 1.8 GB/s, /数据/日本語"},
        {"/数据/日本語", 53, "fileward: 12,345 files checked, 1.8 GB/s, .../日本語"},
        {"/数据/日本語", 50, "fileward: 12,345 files checked, 1.8 GB/s, ...本語"},
    };
    for (const auto& c : cases) {
        const std::string text = progress_text(12345, 1.8e9, c.directory, c.columns);
        EXPECT_EQ(text, c.text) << c.columns;
        if (c.columns > 0) {
            EXPECT_LE(text_columns(text), c.columns) << text;
        }
    }
    EXPECT_EQ(text_columns("a/é/数/😀"), 9u);
}

TEST(ByteRateTest, RateFollowsTheLastSecondsNotTheWholeScan) {
    ByteRate rate;
    rate.start(10, 500);
    EXPECT_EQ(rate.sample(10, 500), 0) << "no time has passed";
    EXPECT_DOUBLE_EQ(rate.sample(11, 1500), 1000);
    EXPECT_DOUBLE_EQ(rate.sample(12, 2500), 1000);
    // Reads stop: after the window, the rate is that of the last two seconds alone.
    EXPECT_DOUBLE_EQ(rate.sample(13, 2500), 500);
    EXPECT_DOUBLE_EQ(rate.sample(14, 2500), 0);
    EXPECT_DOUBLE_EQ(rate.sample(14.5, 3500), 400) << "1,000 bytes since the sample at 12";
    rate.start(0, 0);
    EXPECT_DOUBLE_EQ(rate.sample(0.25, 1000), 4000) << "a new scan forgets the last one";
}

// A line on a pipe, read back whole once the writers are done.
class TerminalLineTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe2(fds_, O_CLOEXEC), 0);
        line_.emplace(fds_[1]);
    }
    void TearDown() override {
        for (const int fd : fds_) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    TerminalLine& line() { return *line_; }
    int writer() const { return fds_[1]; }
    std::string written() {
        close(fds_[1]);
        fds_[1] = -1;
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

  private:
    int fds_[2] = {-1, -1};
    std::optional<TerminalLine> line_;
};

// The erase blanks the line's columns and the two after it, where a terminal echoes ^C.
TEST_F(TerminalLineTest, LineIsDrawnInPlaceAndErasedToACleanLine) {
    EXPECT_EQ(line().width(), 0u) << "a pipe is no terminal";
    line().erase();  // nothing shown: nothing written
    line().show("fileward: 1,200 files", 21);
    line().show("fileward: 9 files", 17);  // shorter: blanks over the rest of the longer one
    line().erase();
    line().erase();
    EXPECT_EQ(written(),
              "\rfileward: 1,200 files"
              "\rfileward: 9 files    "
              "\r                       \r");
}

// Another writer's line never lands on the progress line: the hold erases it first, and the
// line is drawn again only after the hold is released, even when the writer is another thread.
TEST_F(TerminalLineTest, HoldErasesTheLineBeforeAnotherWritersLine) {
    line().show("fileward: 3 files", 17);
    std::thread other([&] {
        const TerminalLine::Hold hold(line());
        ASSERT_EQ(write(writer(), "changed /usr/bin/su\n", 20), 20);
    });
    other.join();
    line().show("fileward: 4 files", 17);
    {
        const TerminalLine::Hold hold(line());  // erases again; a second hold finds none shown
    }
    { const TerminalLine::Hold hold(line()); }
    EXPECT_EQ(written(),
              "\rfileward: 3 files\r                   \r"
              "changed /usr/bin/su\n"
              "\rfileward: 4 files\r                   \r");
}

// A process that ends at once erases the line unless a writer holds it, and never waits for one.
TEST_F(TerminalLineTest, EraseAtTheEndNeverWaitsForAHolder) {
    line().show("fileward: 5 files", 17);
    line().erase_unless_held();
    line().show("fileward: 6 files", 17);
    {
        const TerminalLine::Hold hold(line());
        std::thread([&] { line().erase_unless_held(); }).join();
        ASSERT_EQ(write(writer(), "summary\n", 8), 8);
    }
    EXPECT_EQ(written(),
              "\rfileward: 5 files\r                   \r"
              "\rfileward: 6 files\r                   \r"
              "summary\n");
}

TEST_F(TerminalLineTest, PlainLinesHoldNoControlCharacter) {
    line().print("fileward: 1 files checked, 0 B/s, /usr");
    line().print("fileward: 2 files checked, 10 B/s, /usr/bin");
    EXPECT_EQ(written(),
              "fileward: 1 files checked, 0 B/s, /usr\n"
              "fileward: 2 files checked, 10 B/s, /usr/bin\n");
}

}  // namespace
