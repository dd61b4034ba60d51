// SPDX-License-Identifier: MIT
// The program's lines for the journal: --journal where no journal runs says so once and changes
// no status, and under a service manager whose journal takes standard error the reason line of a
// status carries its priority and leaves the counts to the summary line.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/journal.h"
#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

// The lines of text that contain part.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        const std::string line = text.substr(begin, end - begin);
        if (contains(line, part)) {
            found.push_back(line);
        }
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    return found;
}

using NoJournalTest = FilewardTest;

TEST_F(NoJournalTest, JournalAskedForWhereNoneRunsIsSaidOnceAndChangesNoStatus) {
    if (journal_socket_error(journal_socket_path) == 0) {
        GTEST_SKIP() << "a journal runs here";
    }
    for (const int status : {0, 4}) {
        if (status == 4) {
            write_text(drive_c("A.EXE"), "changed");
        }
        const RunResult result = run_with({"--scan", "--journal"});
        EXPECT_EQ(result.status, status) << result;
        const auto said = lines_with(result.standard_error, "journal");
        ASSERT_EQ(said.size(), 1u) << result;
        EXPECT_TRUE(
            said[0].starts_with("fileward: --journal: no findings are sent to the journal, "
                                "as no journal runs here (/run/systemd/journal/socket: "))
            << said[0];
    }
}

// What comes before the run the case looks at, and what its reason line must be.
struct StreamCase {
    const char* name;
    bool changed;        // A.EXE changed after the baseline
    bool report_fails;   // the report goes to /dev/full
    bool stream_is_own;  // JOURNAL_STREAM names the program's standard error; else another file
    int status;
    const char* last_line;  // the last line of standard error
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class JournalStreamTest : public FilewardTest, public testing::WithParamInterface<StreamCase> {
  protected:
    // One --scan with standard error in a file of its own, JOURNAL_STREAM naming that file's
    // device and inode (or another file's); its status.
    int scan_with_stream(bool own, std::string* standard_error) {
        const std::string error_file = env.tree().file("stderr");
        write_text(error_file, "");
        struct stat status {};
        EXPECT_EQ(stat((own ? error_file : work()).c_str(), &status), 0);
        const std::string stream =
            std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
        const std::string command = "cd '" + work() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                    "JOURNAL_STREAM=" +
                                    stream + " timeout -s KILL " + std::to_string(guard_seconds) +
                                    " '" FILEWARD_PROGRAM "' --scan >/dev/null 2>>'" + error_file +
                                    "'";
        const int result = std::system(command.c_str());
        *standard_error = read_text(error_file);
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
};

TEST_P(JournalStreamTest, ReasonLineCarriesThePriorityOfItsStatus) {
    const StreamCase& c = GetParam();
    unattended();
    ASSERT_EQ(run_with({"--scan"}).status, 0);
    if (c.changed) {
        write_text(drive_c("A.EXE"), "changed");
    }
    if (c.report_fails) {
        store("File", "/dev/full");
    }
    std::string standard_error;
    EXPECT_EQ(scan_with_stream(c.stream_is_own, &standard_error), c.status) << standard_error;
    std::string last = standard_error;
    if (!last.empty() && last.back() == '\n') {
        last.pop_back();
    }
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_EQ(last, c.last_line) << standard_error;
}

const StreamCase stream_cases[] = {
    {"AllClearHasNoLine", false, false, true, 0, ""},
    {"FindingIsAWarning", true, false, true, 4, "<4>fileward: 1 changed file found"},
    {"FailureIsAnError", false, true, true, 5,
     "<3>fileward: the report /dev/full could not be written (/dev/full is not a regular file)"},
    {"FindingAndFailureIsAnError", true, true, true, 6,
     "<3>fileward: 1 changed file found; the report /dev/full could not be written (/dev/full "
     "is not a regular file)"},
    {"AnotherFileIsNoJournal", true, false, false, 4,
     "fileward: 1 changed file found (2 files checked, 0 new, 1 changed, 0 removed, 0 failures)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JournalStreamTest, testing::ValuesIn(stream_cases), CaseName());

}  // namespace
}  // namespace e2e
