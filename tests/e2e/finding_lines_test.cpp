// SPDX-License-Identifier: MIT
// The lines of --scan that name what it found: one line for each finding before the summary line,
// by host path and with names shown as the lists show them; new files only beside a baseline;
// --quiet silent when all is clear and otherwise the same; with --json - the lines go to standard
// error and standard output holds the JSON report alone.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What a case does to drive C after the baseline, before its scan.
enum class Before {
    nothing,
    change_a,        // A.EXE changed
    change_b,        // sub/B.DLL changed
    new_file,        // sub/NEW.EXE made
    control_name,    // a new file whose name holds an escape sequence and a line feed
    lock_directory,  // locked/ (with a file) that the program, run unprivileged, cannot list
};

struct LinesCase {
    const char* name;
    bool baseline;  // a scan with no option first, so the scan of the case has a baseline
    Before before;
    std::vector<std::string> arguments;
    int status;
    // The lines before the summary; "@" at the start of a line stands for drive C's directory.
    std::vector<std::string> lines;
    const char* counts;  // the summary's counts; nullptr: no summary and no line at all
    bool json = false;   // --json -: the lines on standard error, the report alone on output
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.name;
}

class FindingLinesTest : public FilewardTest, public testing::WithParamInterface<LinesCase> {
  protected:
    void prepare(Before before) {
        switch (before) {
            case Before::nothing:
                break;
            case Before::change_a:
                write_text(drive_c("A.EXE"), "changed");
                break;
            case Before::change_b:
                write_text(drive_c("sub/B.DLL"), "upgraded");
                break;
            case Before::new_file:
                write_text(drive_c("sub/NEW.EXE"), "new");
                break;
            case Before::control_name:
                write_text(drive_c("EVIL\x1b[2J\n.EXE"), "new");
                break;
            case Before::lock_directory:
                // Run as a user for whom the directory's mode holds.
                fs::create_directory(drive_c("locked"));
                write_text(drive_c("locked/C.EXE"), "hidden");
                run_as_unprivileged();
                set_mode_until_end(drive_c("locked"), fs::perms::none);
                break;
        }
    }
};

// The text's lines, without their line feeds; the text must end in one.
std::vector<std::string> lines_of(const std::string& text) {
    EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_P(FindingLinesTest, NamesEachFindingBeforeTheSummary) {
    const LinesCase& c = GetParam();
    if (c.baseline) {
        ASSERT_EQ(run_with({"--scan"}).status, 0);
    }
    prepare(c.before);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    std::vector<std::string> arguments = {"--scan"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    if (c.json) {
        arguments.insert(arguments.end(), {"--json", "-"});
    }
    const RunResult result = run_with(arguments);
    ASSERT_EQ(result.status, c.status) << result;

    std::vector<std::string> expected;
    for (const std::string& line : c.lines) {
        const size_t at = line.find('@');
        expected.push_back(at == std::string::npos
                               ? line
                               : line.substr(0, at) + env.tree().file("c") + line.substr(at + 1));
    }
    if (c.counts == nullptr) {
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, "");
        return;
    }
    std::vector<std::string> printed;
    if (c.json) {
        EXPECT_FALSE(result.standard_output.empty()) << result;
        for (const std::string& record : lines_of(result.standard_output)) {
            EXPECT_FALSE(nlohmann::json::parse(record, nullptr, false).is_discarded())
                << "standard output holds JSON records alone: " << record;
        }
        // The exit status line follows the summary on standard error.
        printed = lines_of(result.standard_error);
        ASSERT_FALSE(printed.empty()) << result;
        printed.pop_back();
    } else {
        printed = lines_of(result.standard_output);
    }
    ASSERT_FALSE(printed.empty()) << result;
    const std::string summary = printed.back();
    printed.pop_back();
    EXPECT_EQ(printed, expected) << result;
    EXPECT_TRUE(std::regex_match(
        summary, std::regex(std::string("fileward: ") + c.counts + ", [0-9]+\\.[0-9] s")))
        << summary;
}

const LinesCase lines_cases[] = {
    {"QuietChangedFile",
     true,
     Before::change_a,
     {"--quiet"},
     4,
     {"changed @/A.EXE"},
     "2 files checked, 0 new, 1 changed, 0 removed, 0 failures"},
    {"QuietNothingFound", true, Before::nothing, {"--quiet"}, 0, {}, nullptr},
    {"FirstScanCountsItsNewFilesOnly",
     false,
     Before::nothing,
     {},
     0,
     {},
     "2 files checked, 2 new, 0 changed, 0 removed, 0 failures"},
    {"NewFileAfterTheBaseline",
     true,
     Before::new_file,
     {"--quiet"},
     4,
     {"new @/sub/NEW.EXE"},
     "3 files checked, 1 new, 0 changed, 0 removed, 0 failures"},
    {"ReplacedFile",
     true,
     Before::change_b,
     {"--replace"},
     4,
     {"replaced @/sub/B.DLL"},
     "2 files checked, 0 new, 1 changed, 0 removed, 0 failures"},
    {"DirectoryThatCannotBeSearched",
     false,
     Before::lock_directory,
     {"--quiet"},
     5,
     {"error @/locked: Could not search this directory"},
     "2 files checked, 2 new, 0 changed, 0 removed, 1 failure"},
    {"JsonOnStandardOutput",
     true,
     Before::change_a,
     {},
     4,
     {"changed @/A.EXE"},
     "2 files checked, 0 new, 1 changed, 0 removed, 0 failures",
     true},
    {"ControlCharacterInAName",
     true,
     Before::control_name,
     {"--quiet"},
     4,
     {"new @/EVIL%1B[2J%0A.EXE"},
     "3 files checked, 1 new, 0 changed, 0 removed, 0 failures"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FindingLinesTest, testing::ValuesIn(lines_cases), CaseName());

}  // namespace
}  // namespace e2e
