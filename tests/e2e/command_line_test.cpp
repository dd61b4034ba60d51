// SPDX-License-Identifier: MIT
// The command line of the built program: --scan with its summary line, statuses and JSON report,
// the working directory options, the drives and extensions of one run, the program's own files
// left out of scans, and bad options refused.
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/json_lines.h"

namespace e2e {
namespace {

using nlohmann::json;

// Runs the built program with command line options on a small tree of files and checks four
// outcomes: the exit status, the two output streams, the JSON records and what is left on disk. A
// scan that only adds new entries ends with 0, one that finds a changed file with 4, and refused
// options or a missing directory with 3. Tests that scan more than once depend on their order,
// because each run compares with the index the run before it left. JSON output is parsed into
// records first and then narrowed by type with of_type, so counts refer to one kind of record.
class CommandLineTest : public FilewardTest {
  protected:
    static std::vector<json> of_type(const std::vector<json>& records, const std::string& type) {
        std::vector<json> found;
        for (const json& record : records) {
            // The default "" lets a record without a type be passed over instead of throwing.
            if (record.value("type", "") == type) {
                found.push_back(record);
            }
        }
        return found;
    }
};

TEST_F(CommandLineTest, ScanPrintsItsSummaryAndWritesWholeJsonRecords) {
    // A path of more than 300 characters, which the report's lines would cut.
    std::string deep = drive_c();
    for (int level = 0; level < 6; ++level) {
        // Six levels of 48 letters and a slash give 294 characters, and DEEP.EXE adds 8, so the
        // path passes 300 whatever the length of the drive's own directory. Each name stays well
        // below the usual 255-byte limit for one path component.
        deep += std::string(48, static_cast<char>('a' + level)) + "/";
    }
    std::filesystem::create_directories(deep);
    write_text(deep + "DEEP.EXE", "deep");
    const std::string deep_file = deep + "DEEP.EXE";
    ASSERT_GT(deep_file.size(), 300u);

    RunResult result = run_with({"--scan", "--json", "-"});
    ASSERT_EQ(result.status, 0) << result;
    // Standard output is the JSON report alone, every line a record; the summary line goes to
    // standard error.
    std::vector<json> records = records_of(result.standard_output);
    const std::vector<json> created = of_type(records, "new");
    ASSERT_EQ(created.size(), 3u) << result.standard_output;
    bool deep_seen = false;
    // A new file has no earlier value, so only new_crc may appear. The path is compared whole, so
    // a shortened one would leave deep_seen false.
    for (const json& record : created) {
        EXPECT_TRUE(record.contains("new_crc")) << record;
        EXPECT_FALSE(record.contains("old_crc")) << record;
        deep_seen = deep_seen || record["path"] == deep_file;
    }
    EXPECT_TRUE(deep_seen) << result.standard_output;
    std::vector<json> summaries = of_type(records, "summary");
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0]["files"], 3);
    EXPECT_EQ(summaries[0]["new"], 3);
    EXPECT_EQ(summaries[0]["status"], 0);
    EXPECT_EQ(summaries[0]["index"], index_path());
    // The elapsed time differs between runs, so only its form is fixed: digits, a point and one
    // decimal. Searching instead of matching lets other text stand before the summary.
    const std::regex summary_line(
        "fileward: 3 files checked, 3 new, 0 changed, 0 removed, 0 failures, [0-9]+\\.[0-9] s\n$");
    EXPECT_TRUE(std::regex_search(result.standard_error, summary_line)) << result;

    // A.EXE is already in the index from the first run, so new content counts as 1 changed and 0
    // new while the total stays at 3.
    write_text(drive_c("A.EXE"), "changed");
    // The relative name is resolved against the working directory. With the report going to a
    // file, the summary line is expected on standard output instead of standard error.
    result = run_with({"--scan", "--json", "report.json"});
    ASSERT_EQ(result.status, 4) << result;
    EXPECT_TRUE(contains(result.standard_output,
                         "3 files checked, 0 new, 1 changed, 0 removed, 0 failures"))
        << result;
    records = records_of(read_text(work() + "/report.json"));
    const std::vector<json> changed = of_type(records, "changed");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]["path"], drive_c("A.EXE"));
    EXPECT_EQ(changed[0]["drive_path"], "C:\\A.EXE");
    EXPECT_NE(changed[0]["old_crc"], changed[0]["new_crc"]);
    summaries = of_type(records, "summary");
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0]["status"], 4);
    EXPECT_TRUE(read_index(index_path()).sound);
}

TEST_F(CommandLineTest, QuietPrintsNothingWhenAllIsClear) {
    RunResult result = run_with({"--scan", "--quiet"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "");
    // Silence depends on the exit status, not on the option alone: the change raises the status to
    // 4 and the summary must come back.
    write_text(drive_c("A.EXE"), "changed");
    result = run_with({"--scan", "--quiet"});
    EXPECT_EQ(result.status, 4) << result;
    EXPECT_TRUE(contains(result.standard_output, "1 changed")) << result;
}

TEST_F(CommandLineTest, ReplaceAcceptsTheChangesOfThisRunOnly) {
    ASSERT_EQ(run_with({"--scan"}).status, 0);
    write_text(drive_c("A.EXE"), "upgraded");
    // Accepting a change still reports it: this run ends with 4, and only the next one is clear.
    EXPECT_EQ(run_with({"--scan", "--replace"}).status, 4);
    EXPECT_EQ(run_with({"--scan"}).status, 0);  // the new value was stored
    write_text(drive_c("A.EXE"), "again");
    EXPECT_EQ(run_with({"--scan"}).status, 4);
    EXPECT_EQ(run_with({"--scan"}).status, 4);  // Replace stays off in the profile
}

TEST_F(CommandLineTest, DirectoryOptionWritesNowhereElse) {
    const std::string state = env.tree().file("state");
    std::filesystem::create_directory(state);
    // With the report switched on, the scan has a second file besides the index that could land in
    // the wrong directory.
    store("Report", "1");
    const RunResult result = run_with({"--scan", "-C", "../state"});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_TRUE(std::filesystem::is_empty(work()));
    EXPECT_TRUE(read_index(state + "/fileward.idx").sound);
    EXPECT_TRUE(std::filesystem::exists(state + "/FILEWARD.RPT"));

    const RunResult missing = run_with({"--scan", "-C", env.tree().file("nowhere")});
    EXPECT_EQ(missing.status, 3) << missing;
    EXPECT_TRUE(contains(missing.standard_error, "nowhere")) << missing;
    EXPECT_FALSE(std::filesystem::exists(env.tree().file("nowhere")));
}

TEST_F(CommandLineTest, UserDataDirectoryIsMadePrivate) {
    const std::string data_home = env.tree().file("data");
    // The test does not create the data directory, so the program has to make it along with its
    // own directory inside.
    const RunResult result =
        run_with({"--scan", "--user-data"}, View::headless, {"XDG_DATA_HOME=" + data_home});
    ASSERT_EQ(result.status, 0) << result;
    struct stat status {};
    ASSERT_EQ(stat((data_home + "/fileward").c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions, which must give access to the
    // owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(read_index(data_home + "/fileward/fileward.idx").sound);
    EXPECT_TRUE(std::filesystem::is_empty(work()));
}

TEST_F(CommandLineTest, DrivesAndExtensionsOfOneRunChangeNothingOnDisk) {
    // The stored drive C must give way to --drives for this run, yet still be in the profile
    // afterwards.
    store("Drives", "C");
    const std::string other = env.tree().file("other");
    std::filesystem::create_directories(other);
    write_text(other + "/tool.SH", "#!/bin/sh");
    write_text(other + "/libz.so.1", "lib");
    const std::string profile = read_text(env.config_directory() + "/profile.ini");
    const std::string drives = read_text(env.config_directory() + "/drives.ini");

    const RunResult result =
        run_with({"--scan", "--drives", "E=" + other, "--extensions", "SH,SO*", "--json", "-"});
    ASSERT_EQ(result.status, 0) << result;
    const std::vector<json> created = of_type(records_of(result.standard_output), "new");
    // Both files must be found, which shows that SO* covers the lower-case ending so.1 as well.
    ASSERT_EQ(created.size(), 2u) << result.standard_output;
    for (const json& record : created) {
        EXPECT_EQ(record["drive_path"].get<std::string>().substr(0, 3), "E:\\") << record;
    }
    EXPECT_EQ(read_text(env.config_directory() + "/profile.ini"), profile);
    EXPECT_EQ(read_text(env.config_directory() + "/drives.ini"), drives);
}

TEST_F(CommandLineTest, TheProgramsOwnFilesAreNotScanned) {
    // Drive C holds the working directory: its index, copies, report and JSON report change with
    // every scan and must not be reported.
    env.map_drives("C=" + env.tree().path());
    store("Report", "1");
    // The pattern * lets every extension through, so the program's files cannot be left out merely
    // because of their extension.
    const std::vector<std::string> scan = {"--scan", "--extensions", "*", "--json", "out.json"};
    ASSERT_EQ(run_with(scan).status, 0);
    // The second scan is the telling one, as the files written by the first now exist. New entries
    // alone keep the status at 0, so the records are searched as well.
    const RunResult again = run_with(scan);
    EXPECT_EQ(again.status, 0) << again;
    for (const json& record : records_of(read_text(work() + "/out.json"))) {
        // A record without a path yields "" and passes the check below.
        const std::string path = record.value("path", "");
        EXPECT_FALSE(contains(path, "fileward.idx") || contains(path, "FILEWARD.RPT") ||
                     contains(path, "out.json"))
            << record;
    }
}

TEST_F(CommandLineTest, ScanNeverOpensAWindow) {
    SKIP_WITHOUT_VIEW(View::offscreen);
    store("Start", "0");  // without --scan, the window would wait for the user
    // A window waiting for the user would keep the program from ending, hence the check of hung
    // beside the status.
    const RunResult result = run_with({"--scan"}, View::offscreen);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_FALSE(result.hung);
}

TEST_F(CommandLineTest, BadOptionsAreRefusedWithUsage) {
    struct Case {
        std::vector<std::string> arguments;
        // The text standard error must contain, so that the user learns which option was refused.
        const char* named;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},       {{"--json"}, "--json"},
        {{"--drives", "C:/usr"}, "--drives"},     {{"--extensions", "TOOLONG"}, "--extensions"},
        {{"--scan", "--no-start"}, "--no-start"},
    };
    for (const Case& c : cases) {
        const RunResult result = run_with(c.arguments);
        EXPECT_EQ(result.status, 3) << c.named << ": " << result;
        EXPECT_TRUE(contains(result.standard_error, std::string("fileward: ")))
            << c.named << ": " << result;
        EXPECT_TRUE(contains(result.standard_error, c.named)) << result;
        EXPECT_TRUE(contains(result.standard_error, "Usage: fileward")) << result;
    }
    // One check after the loop covers all the cases, since an index made by any of them would
    // still be there.
    EXPECT_FALSE(std::filesystem::exists(index_path()));
}

TEST_F(CommandLineTest, HelpAndVersion) {
    RunResult result = run_with({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(contains(result.standard_output, "Usage: fileward")) << result;
    result = run_with({"--version"});
    EXPECT_EQ(result.status, 0);
    // The whole output must match, so anything besides the name, three dotted numbers and the line
    // end fails.
    EXPECT_TRUE(
        std::regex_match(result.standard_output, std::regex("fileward [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << result;
}

}  // namespace
}  // namespace e2e
