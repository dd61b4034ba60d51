// SPDX-License-Identifier: MIT
// What the walk of a whole run enters and names: a directory whatever its permission bits, one it
// cannot search named as a failure (as an ordinary user; root searches every one), names
// beginning with a dot only with Hidden=1 or --hidden, and a path longer than the index takes
// named as a failure without being read.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* unsearchable = " C:\\d \nERROR: Could not search this directory \n";
constexpr const char* entered = "CRC entry created for C:\\d\\D.EXE ";

struct ModeCase {
    const char* name;
    fs::perms mode;   // of C:\d, which holds D.EXE
    bool root;        // the program runs as root, else as an ordinary user who owns C:\d
    bool searchable;  // D.EXE is checked; else C:\d is named as a failure
};

const ModeCase mode_cases[] = {
    {"ReadOnly555", fs::perms(0555), false, true},
    {"ReadOnly500", fs::perms(0500), false, true},
    {"SearchOnly100", fs::perms(0100), false, false},
    {"None000", fs::perms(0000), false, false},
    {"SearchOnly100AsRoot", fs::perms(0100), true, true},
    {"None000AsRoot", fs::perms(0000), true, true},
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << mode.name;
}

class DirectoryModeTest : public FilewardTest, public testing::WithParamInterface<ModeCase> {};

// A read-only directory was never entered (it had the read-only attribute), and a directory that
// could not be listed was never named: the scan said all clear.
TEST_P(DirectoryModeTest, IsEnteredOrNamedAsAFailure) {
    const ModeCase& mode = GetParam();
    if (mode.root && geteuid() != 0) {
        GTEST_SKIP() << "the suite does not run as root";
    }
    if (!mode.root) {
        run_as_unprivileged();
    }
    unattended();
    fs::create_directories(drive_c("d"));
    write_text(drive_c("d/D.EXE"), "inside");
    set_mode_until_end(drive_c("d"), mode.mode);
    const RunResult result = run(View::headless);
    const std::string lines = report();
    EXPECT_EQ(result.status, mode.searchable ? 0 : 5) << result << lines;
    EXPECT_EQ(contains(lines, entered), mode.searchable) << lines;
    EXPECT_EQ(contains(lines, unsearchable), !mode.searchable) << lines;
    EXPECT_TRUE(contains(lines, "CRC entry created for C:\\sub\\B.DLL ")) << lines;
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryModeTest, testing::ValuesIn(mode_cases), CaseName());

struct HiddenCase {
    const char* name;
    const char* profile_hidden;  // the profile's Hidden value, or null for none
    bool switch_given;           // --hidden on the command line
    bool walked;
};

const HiddenCase hidden_cases[] = {
    {"Default", nullptr, false, false},
    {"ProfileOff", "0", false, false},
    {"Profile", "1", false, true},
    {"Switch", nullptr, true, true},
    {"SwitchOverProfileOff", "0", true, true},
};

void PrintTo(const HiddenCase& hidden, std::ostream* out) {
    *out << hidden.name;
}

class HiddenNamesTest : public FilewardTest, public testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenNamesTest, AreWalkedOnlyWithTheOption) {
    const HiddenCase& hidden = GetParam();
    fs::create_directories(drive_c(".cache/.x"));
    write_text(drive_c(".H.EXE"), "hidden file");
    write_text(drive_c(".cache/X.EXE"), "in a hidden directory");
    write_text(drive_c(".cache/.x/.Y.EXE"), "hidden in hidden");
    store("Report", "1");
    if (hidden.profile_hidden != nullptr) {
        store("Hidden", hidden.profile_hidden);
    }
    const RunResult result =
        run_with(hidden.switch_given ? std::vector<std::string>{"--scan", "--hidden"}
                                     : std::vector<std::string>{"--scan"});
    EXPECT_EQ(result.status, 0) << result;
    const IndexContents index = read_index(index_path());
    for (const char* path : {"C:\\.H.EXE", "C:\\.cache\\X.EXE", "C:\\.cache\\.x\\.Y.EXE"}) {
        EXPECT_EQ(index.entries.contains(path), hidden.walked) << path;
    }
    EXPECT_TRUE(index.entries.contains("C:\\A.EXE"));
    EXPECT_TRUE(contains(result.standard_output,
                         hidden.walked ? "5 files checked, 5 new" : "2 files checked, 2 new"))
        << result.standard_output;
}

INSTANTIATE_TEST_SUITE_P(Options, HiddenNamesTest, testing::ValuesIn(hidden_cases), CaseName());

// The longest path the index takes is entered; one byte more is named after its directory and
// counted as a failure, and the run says so in its status.
TEST_F(FilewardTest, PathLongerThanTheIndexTakesIsAFailureOfItsOwn) {
    const std::string dir = std::string(200, 'p') + "/" + std::string(200, 'q');
    const std::string dir_path = "C:\\" + std::string(200, 'p') + "\\" + std::string(200, 'q');
    // 484 bytes is the longest key of the index's 512-byte pages.
    const std::string fits(484 - dir_path.size() - 1 - 4, 'f');
    const std::string too_long = "g" + fits;
    fs::create_directories(drive_c(dir));
    write_text(drive_c(dir + "/" + fits + ".EXE"), "fits");
    write_text(drive_c(dir + "/" + too_long + ".EXE"), "one byte too long");
    unattended();
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 5) << result;
    const std::string lines = report();
    // The report cuts its lines to its width: the start of the directory and of the error line.
    EXPECT_TRUE(contains(lines, "\n C:\\ppp")) << lines;
    EXPECT_TRUE(contains(lines, "\nERROR: The name is too long for the index: gfff")) << lines;
    const IndexContents index = read_index(index_path());
    EXPECT_TRUE(index.entries.contains(dir_path + "\\" + fits + ".EXE"));
    EXPECT_EQ(index.entries.size(), 3u);
}

}  // namespace
}  // namespace e2e
