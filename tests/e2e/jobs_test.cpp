// SPDX-License-Identifier: MIT
// The file readers in whole runs: --jobs 1 (each scan thread reads its files itself) and many
// readers give the same lines, report and index byte for byte, over a first scan and a re-check
// with changes; bad --jobs values are refused, and an unusable Jobs key of the profile is named.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The report without its time line, which says when the scan ran.
std::string report_without_time(const std::string& path) {
    std::string kept;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(" Scan started at ")) {
            kept += line + "\n";
        }
    }
    return kept;
}

class JobsTest : public FilewardTest {
  protected:
    // A scan of the EXE files with jobs readers, working in directory. One extension is one
    // thread, so its lines and its index's entries come in one order.
    RunResult scan_in(const std::string& directory, const std::string& jobs) {
        fs::create_directories(directory);
        return run_with({"--scan", "--extensions", "EXE", "--jobs", jobs, "-C", directory});
    }

    // Standard output without the summary's time, its last item.
    static std::string without_time(const std::string& output) {
        const size_t last = output.rfind(", ");
        return last == std::string::npos ? output : output.substr(0, last);
    }
};

TEST_F(JobsTest, OneReaderAndManyGiveTheSameLinesReportAndIndex) {
    store("Report", "1");
    for (int i = 0; i < 90; ++i) {
        const std::string dir = i % 3 == 0 ? "" : "d" + std::to_string(i % 7) + "/";
        fs::create_directories(drive_c(dir));
        write_text(drive_c(dir + "F" + std::to_string(i) + (i % 2 == 0 ? ".EXE" : ".DLL")),
                   std::string(static_cast<size_t>(i) * 997, static_cast<char>('a' + i % 26)));
    }
    const std::string one = env.tree().file("one");
    const std::string many = env.tree().file("many");
    for (int round = 0; round < 2; ++round) {
        const RunResult alone = scan_in(one, "1");
        const RunResult pooled = scan_in(many, "6");
        EXPECT_EQ(alone.status, round == 0 ? 0 : 4) << alone;
        EXPECT_EQ(pooled.status, alone.status) << pooled;
        EXPECT_EQ(without_time(pooled.standard_output), without_time(alone.standard_output));
        EXPECT_EQ(report_without_time(many + "/FILEWARD.RPT"),
                  report_without_time(one + "/FILEWARD.RPT"));
        EXPECT_EQ(bytes_of(many + "/fileward.idx"), bytes_of(one + "/fileward.idx"));
        // The re-check finds changed, new and removed files.
        write_text(drive_c("F0.EXE"), "changed");
        write_text(drive_c("d1/F1.DLL"), "changed too");
        write_text(drive_c("d2/NEW.EXE"), "new");
        fs::remove(drive_c("d4/F4.EXE"));
    }
}

TEST_F(JobsTest, BadJobsAreRefusedWithUsage) {
    for (const char* jobs : {"0", "33", "x", "4x", "-1", ""}) {
        const RunResult result = run_with({"--scan", "--jobs", jobs});
        EXPECT_EQ(result.status, 3) << jobs << ": " << result;
        EXPECT_TRUE(contains(result.standard_error, "fileward: --jobs")) << jobs << ": " << result;
        EXPECT_TRUE(contains(result.standard_error, "Usage: fileward")) << result;
    }
    EXPECT_FALSE(fs::exists(index_path()));
}

TEST_F(JobsTest, ProfileJobsIsTakenOrNamedWhenUnusable) {
    struct Case {
        const char* stored;
        bool named;
    };
    for (const Case& c : {Case{"3", false}, Case{"1", false}, Case{"0", true}, Case{"many", true},
                          Case{"40", true}}) {
        store("Jobs", c.stored);
        const RunResult result = run_with({"--scan"});
        EXPECT_EQ(result.status, 0) << c.stored << ": " << result;
        EXPECT_EQ(contains(result.standard_error,
                           "fileward: the profile's Jobs is not a number of readers from 1 to 32: "
                           "the number of processors decides"),
                  c.named)
            << c.stored << ": " << result;
    }
}

}  // namespace
}  // namespace e2e
