// SPDX-License-Identifier: MIT
// File modes the program meets, headless and unattended, with the program run as an unprivileged
// user so that the modes hold for it even when the suite runs as root: an index it cannot write is
// refused and left exactly as it is, never taken for a damaged one (status 3); a directory it
// cannot search and a file it cannot open are errors of the scan, each listed once (status 5).
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class PermissionsTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        run_as_unprivileged();
        unattended();
    }
    // A directory without read and search permission holds names that a test process which is
    // not root cannot remove: it gets them back before the tree goes.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(drive_c("locked"), fs::perms::owner_all, ignored);
    }
};

// The report's text from its error heading to its status heading.
std::string error_section(const std::string& report) {
    const size_t start = report.find("Error Messages:");
    const size_t end = report.find("Status Messages:");
    if (start == std::string::npos || end == std::string::npos || end < start) {
        return "";
    }
    return report.substr(start, end - start);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// True when some line of text begins with prefix and holds part.
bool has_line(const std::string& text, const std::string& prefix, const std::string& part) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.starts_with(prefix) && contains(line, part)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// An index the program could read but not write was once taken for a damaged one: put aside as
// fileward.idx.damaged-* and replaced.
TEST_F(PermissionsTest, ReadOnlyIndexIsRefusedAndNeverTakenForDamaged) {
    const RunResult first = run(View::headless);
    ASSERT_EQ(first.status, 0) << first;
    const fs::perms read_only =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(index_path(), read_only);
    const std::string bytes = read_text(index_path());

    const RunResult refused = run(View::headless);
    EXPECT_EQ(refused.status, 3) << refused;
    EXPECT_TRUE(
        has_line(refused.standard_error, "fileward: could not scan:", "cannot be read and written"))
        << refused;
    EXPECT_EQ(read_text(index_path()), bytes) << "the index is left as it was";
    EXPECT_EQ(fs::status(index_path()).permissions(), read_only);
    for (const fs::directory_entry& entry : fs::directory_iterator(work())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("fileward.idx.damaged-"))
            << entry.path();
    }
}

struct UnreadableCase {
    const char* name;
    const char* directory;    // L.EXE's directory on drive C, "" for its root
    fs::perms dir_mode;       // given to that directory, but for the root
    fs::perms file_mode;      // given to L.EXE
    const char* error_lines;  // the error section's lines for it, exactly
};

// The locked directory can be written but neither read nor searched.
const UnreadableCase unreadable_cases[] = {
    {"DirectoryThatCannotBeSearched", "locked", fs::perms::owner_write,
     fs::perms::owner_read | fs::perms::owner_write,
     " C:\\locked \nERROR: Could not search this directory \n"},
    {"FileThatCannotBeOpened", "", fs::perms::owner_all, fs::perms::none,
     " C: \nUnable to open file L.EXE \n"},
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

class UnreadableTest : public PermissionsTest,
                       public testing::WithParamInterface<UnreadableCase> {};

// Each of the three scan threads (EXE, DLL, SYS) meets the place, and the error is listed once;
// the rest of the drive is scanned.
TEST_P(UnreadableTest, IsAnErrorOfTheScanListedOnceAndTheRestIsScanned) {
    const UnreadableCase& unreadable = GetParam();
    store("NumOfExt", "3");
    store("EXT0", "EXE");
    store("EXT1", "DLL");
    store("EXT2", "SYS");
    const std::string directory = unreadable.directory;
    const std::string file = drive_c(directory.empty() ? "L.EXE" : directory + "/L.EXE");
    fs::create_directories(drive_c(directory));
    write_text(file, "out of reach");
    fs::permissions(file, unreadable.file_mode);
    if (!directory.empty()) {
        fs::permissions(drive_c(directory), unreadable.dir_mode);
    }

    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 5) << result;
    const std::string lines = report();
    const std::string errors = error_section(lines);
    EXPECT_EQ(occurrences(errors, unreadable.error_lines), 1u) << lines;
    EXPECT_TRUE(contains(lines, "CRC entry created for C:\\A.EXE ")) << lines;
    const IndexContents index = read_index(index_path());
    EXPECT_TRUE(index.entries.contains("C:\\A.EXE"));
    EXPECT_TRUE(index.entries.contains("C:\\sub\\B.DLL"));
    EXPECT_FALSE(
        index.entries.contains(directory.empty() ? "C:\\L.EXE" : "C:\\" + directory + "\\L.EXE"));
}

INSTANTIATE_TEST_SUITE_P(Places, UnreadableTest, testing::ValuesIn(unreadable_cases), CaseName());

}  // namespace
}  // namespace e2e
