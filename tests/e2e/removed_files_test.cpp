// SPDX-License-Identifier: MIT
// Removed files as the built program reports them: an index entry whose file is gone is a
// finding at every scan until Replace deletes the entry, with its lines in the report, its JSON
// record and its count in the summaries; an entry the scan did not look at (an extension or a
// drive not scanned, a directory that cannot be searched, a hidden name without the option, a
// scan stopped part-way) is never called removed.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/json_lines.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<json> records_of_type(const std::vector<json>& records, const std::string& type) {
    std::vector<json> found;
    for (const json& record : records) {
        if (record.value("type", "") == type) {
            found.push_back(record);
        }
    }
    return found;
}

class RemovedFilesTest : public FilewardTest {
  protected:
    std::string json_path() const { return work() + "/scan.json"; }
    RunResult scan(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments{"--scan", "--json", json_path()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run_with(arguments);
    }
    std::vector<json> records() const { return records_of(read_text(json_path())); }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(drive_c("sub"), fs::perms::owner_all, ignored);
    }
};

// The lines and records of one removed file, scan after scan while Replace is off.
TEST_F(RemovedFilesTest, IsReportedAtEveryScanUntilReplaced) {
    store("Report", "1");
    ASSERT_EQ(scan().status, 0);
    const uint16_t crc = read_index(index_path()).entries.at("C:\\sub\\B.DLL");
    fs::remove(drive_c("sub/B.DLL"));

    for (int round = 0; round < 2; ++round) {
        const RunResult result = scan();
        EXPECT_EQ(result.status, 4) << result;
        EXPECT_TRUE(contains(result.standard_output + result.standard_error,
                             "fileward: 1 file checked, 0 new, 0 changed, 1 removed, 0 failures"))
            << result;
        EXPECT_TRUE(contains(result.standard_output, "removed " + drive_c("sub/B.DLL") + "\n"))
            << result;
        const std::vector<json> all = records();
        const std::vector<json> removed = records_of_type(all, "removed");
        ASSERT_EQ(removed.size(), 1u) << read_text(json_path());
        EXPECT_EQ(removed[0]["path"], drive_c("sub/B.DLL"));
        EXPECT_EQ(removed[0]["drive_path"], "C:\\sub\\B.DLL");
        EXPECT_EQ(removed[0]["old_crc"], crc);
        EXPECT_EQ(removed[0]["message"], "Warning: The file has been removed: B.DLL");
        EXPECT_EQ(records_of_type(all, "summary").at(0)["removed"], 1);
        EXPECT_TRUE(read_index(index_path()).entries.contains("C:\\sub\\B.DLL"));
        const std::string text = report();
        EXPECT_TRUE(contains(text, " C:\\sub \nWarning: The file has been removed: B.DLL \n"))
            << text;
        const size_t status_section = text.find("Status Messages:");
        ASSERT_NE(status_section, std::string::npos) << text;
        EXPECT_TRUE(
            contains(text.substr(status_section), "Warning: The file has been removed: B.DLL"))
            << text;
    }
}

TEST_F(RemovedFilesTest, WithReplaceIsReportedOnceAndItsEntryDeleted) {
    store("Report", "1");
    ASSERT_EQ(scan().status, 0);
    fs::remove(drive_c("A.EXE"));

    const RunResult replaced = scan({"--replace"});
    EXPECT_EQ(replaced.status, 4) << replaced;
    EXPECT_EQ(records_of_type(records(), "removed").size(), 1u) << read_text(json_path());
    EXPECT_TRUE(contains(report(), "CRC entry removed for C:\\A.EXE")) << report();
    EXPECT_TRUE(contains(report(), " C: \nWarning: The file has been removed: A.EXE \n"))
        << report();
    EXPECT_FALSE(read_index(index_path()).entries.contains("C:\\A.EXE"));

    const RunResult after = scan();
    EXPECT_EQ(after.status, 0) << after;
    EXPECT_TRUE(records_of_type(records(), "removed").empty()) << read_text(json_path());
}

// A directory deleted with everything in it: each file of the scan's scope below it is removed,
// at every depth; a hidden directory's file is not, without the option.
TEST_F(RemovedFilesTest, DirectoryGoneWithItsFilesHasEachFileRemoved) {
    fs::create_directories(drive_c("sub/deep"));
    fs::create_directories(drive_c("sub/.cache"));
    write_text(drive_c("sub/deep/C.EXE"), "deep");
    write_text(drive_c("sub/.cache/H.EXE"), "hidden");
    ASSERT_EQ(scan({"--hidden"}).status, 0);
    ASSERT_TRUE(read_index(index_path()).entries.contains("C:\\sub\\.cache\\H.EXE"));
    fs::remove_all(drive_c("sub"));

    const RunResult result = scan({"--replace"});
    EXPECT_EQ(result.status, 4) << result;
    EXPECT_TRUE(contains(result.standard_output + result.standard_error,
                         "fileward: 1 file checked, 0 new, 0 changed, 2 removed, 0 failures"))
        << result;
    for (const char* gone : {"sub/B.DLL", "sub/deep/C.EXE"}) {
        EXPECT_TRUE(contains(result.standard_output, "removed " + drive_c(gone) + "\n")) << result;
    }
    const auto entries = read_index(index_path()).entries;
    EXPECT_FALSE(entries.contains("C:\\sub\\B.DLL"));
    EXPECT_FALSE(entries.contains("C:\\sub\\deep\\C.EXE"));
    EXPECT_TRUE(entries.contains("C:\\sub\\.cache\\H.EXE"));

    const RunResult after = scan();
    EXPECT_EQ(after.status, 0) << after;
}

// A directory whose reading fails part-way is named as one the scan could not search, and none
// of its files, listed before the failure or not, is called removed.
TEST_F(RemovedFilesTest, DirectoryWhoseReadingFailsPartWayIsNamedAndNothingInItRemoved) {
    for (const char* name : {"C.DLL", "D.DLL", "E.DLL", "F.DLL"}) {
        write_text(drive_c("sub/") + name, name);
    }
    ASSERT_EQ(scan().status, 0);
    fs::remove(drive_c("sub/B.DLL"));

    const RunResult result =
        run_with({"--scan", "--json", json_path()}, View::headless,
                 {"LD_PRELOAD=" FILEWARD_READDIR_FAULT, "ASAN_OPTIONS=verify_asan_link_order=0",
                  "FILEWARD_TEST_READDIR_FAIL=" + drive_c("sub")});
    EXPECT_EQ(result.status, 5) << result;
    EXPECT_TRUE(contains(result.standard_output,
                         "error " + drive_c("sub") + ": Could not search this directory\n"))
        << result;
    EXPECT_TRUE(records_of_type(records(), "removed").empty()) << read_text(json_path());
    EXPECT_TRUE(read_index(index_path()).entries.contains("C:\\sub\\C.DLL"));
}

// What the scan did not look at, set up after a baseline of A.EXE and sub\B.DLL on drive C (and
// D.EXE on drive D).
enum class Unseen {
    extension_not_scanned,   // sub\B.DLL removed, the scan takes EXE only
    drive_not_selected,      // D's file removed, the scan takes drive C only
    unsearchable_directory,  // sub\B.DLL removed, sub made mode 000, the scan run as nobody
    hidden_name,             // .H.EXE (in the baseline with --hidden) removed, the scan without
    stopped_scan,            // A.EXE removed, the scan stopped while it reads a huge sub\BIG.EXE
};

struct UnseenCase {
    const char* name;
    Unseen unseen;
    const char* entry;  // the entry that stays and is never called removed
};

void PrintTo(const UnseenCase& c, std::ostream* out) {
    *out << c.name;
}

class UnseenTest : public RemovedFilesTest, public testing::WithParamInterface<UnseenCase> {};

TEST_P(UnseenTest, IsNeverCalledRemoved) {
    const UnseenCase& c = GetParam();
    const std::string drive_d = env.tree().file("d");
    fs::create_directories(drive_d);
    write_text(drive_d + "/D.EXE", "on drive D");
    write_text(drive_c(".H.EXE"), "hidden");
    const std::string both_drives = "C=" + drive_c() + ",D=" + drive_d;
    ASSERT_EQ(scan({"--drives", both_drives, "--hidden"}).status, 0);
    ASSERT_TRUE(read_index(index_path()).entries.contains(c.entry));

    std::vector<std::string> options{"--drives", both_drives};
    switch (c.unseen) {
        case Unseen::extension_not_scanned:
            fs::remove(drive_c("sub/B.DLL"));
            options.insert(options.end(), {"--extensions", "EXE"});
            break;
        case Unseen::drive_not_selected:
            fs::remove(drive_d + "/D.EXE");
            options = {"--drives", "C=" + drive_c()};
            break;
        case Unseen::unsearchable_directory:
            fs::remove(drive_c("sub/B.DLL"));
            run_as_unprivileged();
            fs::permissions(drive_c("sub"), fs::perms::none);
            break;
        case Unseen::hidden_name:
            fs::remove(drive_c(".H.EXE"));
            break;
        case Unseen::stopped_scan: {
            fs::remove(drive_c("A.EXE"));
            const int big =
                open(drive_c("sub/BIG.EXE").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(big, 0);
            const bool grown = ftruncate(big, off_t{1} << 40) == 0;
            close(big);
            if (!grown) {
                GTEST_SKIP() << "the file system holds no sparse file of 1 TiB";
            }
            break;
        }
    }
    if (IsSkipped()) {
        return;
    }
    std::vector<std::string> arguments{"--scan", "--json", json_path()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    RunResult result;
    if (c.unseen == Unseen::stopped_scan) {
        FilewardRun program(View::headless, work(), {}, Identity::test_user, arguments);
        EXPECT_TRUE(wait_for_path(program, index_path() + ".work")) << "the scan did not start";
        settle();
        program.send(SIGTERM);
        result = program.finish();
    } else {
        result = run_with(arguments);
    }
    fs::permissions(drive_c("sub"), fs::perms::owner_all);
    const std::vector<json> all = records();
    EXPECT_TRUE(records_of_type(all, "removed").empty()) << read_text(json_path()) << result;
    ASSERT_EQ(records_of_type(all, "summary").size(), 1u) << read_text(json_path());
    EXPECT_EQ(records_of_type(all, "summary")[0]["removed"], 0);
    EXPECT_FALSE(contains(result.standard_error + result.standard_output, "1 removed")) << result;
    EXPECT_TRUE(read_index(index_path()).entries.contains(c.entry));
}

const UnseenCase unseen_cases[] = {
    {"ExtensionNotScanned", Unseen::extension_not_scanned, "C:\\sub\\B.DLL"},
    {"DriveNotSelected", Unseen::drive_not_selected, "D:\\D.EXE"},
    {"UnsearchableDirectory", Unseen::unsearchable_directory, "C:\\sub\\B.DLL"},
    {"HiddenNameWithoutTheOption", Unseen::hidden_name, "C:\\.H.EXE"},
    {"StoppedScan", Unseen::stopped_scan, "C:\\A.EXE"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnseenTest, testing::ValuesIn(unseen_cases), CaseName());

}  // namespace
}  // namespace e2e
