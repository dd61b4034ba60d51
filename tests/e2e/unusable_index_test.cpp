// SPDX-License-Identifier: MIT
// An index name that is no regular file (a directory, a FIFO, a link to /dev/null): the program
// cannot scan, never blocks on it and leaves it as it was, ending with status 3: headless at once,
// in the Qt window (with End or without) once a signal ends its open box, which waits for the user
// there.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct IndexKind {
    const char* name;
    void (*make)(const std::string& path);
    bool (*unchanged)(const std::string& path);
};

const IndexKind index_kinds[] = {
    {"Directory", [](const std::string& path) { fs::create_directory(path); },
     [](const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); }},
    {"Fifo", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
     [](const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }},
    {"LinkToDevNull", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
     [](const std::string& path) {
         return fs::is_symlink(path) && fs::read_symlink(path) == "/dev/null" &&
                fs::is_character_file("/dev/null");
     }},
};

void PrintTo(const IndexKind& kind, std::ostream* out) {
    *out << kind.name;
}

enum class Ending {
    headless_end,               // headless with End=1
    window_end_box_and_signal,  // the Qt window with End=1: its box stays open until SIGTERM
    window_box_and_signal,      // the Qt window without End: the same
};

// The test names' part for each ending, in the enumeration's order.
const char* const ending_names[] = {"HeadlessWithEnd", "WindowWithEndBoxEndedBySigterm",
                                    "WindowBoxEndedBySigterm"};

std::string ending_name(Ending ending) {
    return ending_names[static_cast<int>(ending)];
}

void PrintTo(Ending ending, std::ostream* out) {
    *out << ending_name(ending);
}

class UnusableIndexTest : public FilewardTest,
                          public testing::WithParamInterface<std::tuple<IndexKind, Ending>> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_VIEW(view());
        FilewardTest::SetUp();
    }
    Ending ending() const { return std::get<1>(GetParam()); }
    View view() const {
        return ending() == Ending::headless_end ? View::headless : View::offscreen;
    }
};

TEST_P(UnusableIndexTest, CannotScanEndsWithThreeAndLeavesTheNameAlone) {
    const IndexKind& kind = std::get<0>(GetParam());
    kind.make(index_path());
    ASSERT_TRUE(kind.unchanged(index_path()));
    store("Start", "1");
    store("Report", "1");
    store("End", ending() == Ending::window_box_and_signal ? "0" : "1");

    RunResult result;
    if (view() == View::offscreen) {
        const auto program = start(view());
        ASSERT_TRUE(program->wait_until_signals_blocked()) << program->finish();
        settle();
        EXPECT_FALSE(program->ended()) << "the box waits for its click";
        program->send(SIGTERM);
        result = program->finish();
    } else {
        result = run(view());
    }
    EXPECT_EQ(result.status, 3) << result;
    EXPECT_TRUE(contains(result.standard_error, "fileward: could not scan: ")) << result;
    if (view() == View::headless) {
        EXPECT_TRUE(contains(result.standard_error,
                             "Error creating the B+Tree: The B+Tree could not be created"))
            << result;
    }
    EXPECT_TRUE(kind.unchanged(index_path())) << "the name is left as it was";
    EXPECT_FALSE(fs::exists(fs::symlink_status(index_path() + ".damaged")));
}

INSTANTIATE_TEST_SUITE_P(KindsAndEndings, UnusableIndexTest,
                         testing::Combine(testing::ValuesIn(index_kinds),
                                          testing::Values(Ending::headless_end,
                                                          Ending::window_end_box_and_signal,
                                                          Ending::window_box_and_signal)),
                         [](const testing::TestParamInfo<std::tuple<IndexKind, Ending>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    ending_name(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace e2e
