// SPDX-License-Identifier: MIT
// A scan's findings reach every output by one road: the report, written from the window's lists,
// and the JSON report tell the same findings, in the same order, with the same texts: the drives
// the shell cannot map, the drives whose directory is missing, the files, and a file and a
// directory that cannot be read (the program runs as an unprivileged user, so the modes hold).
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// text without the blanks around it (the report puts one on either side of a list's item).
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The items of one list in the report, trimmed: the lines after header's rule, up to the next
// header (or the end).
Lines report_items(const std::string& report, const std::string& header) {
    Lines items;
    std::istringstream lines(report);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        const std::string text = trimmed(line);
        if (text.find("Messages:") != std::string::npos) {
            inside = text.rfind(header, 0) == 0;
        } else if (inside && !text.empty() && text.find_first_not_of('-') != std::string::npos) {
            items.push_back(text);
        }
    }
    return items;
}

bool is_directory_line(const std::string& line) {
    return line.size() >= 2 && line[1] == ':' && (line.size() == 2 || line[2] == '\\');
}

class OneOutputTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        run_as_unprivileged();
    }
    // The locked directory holds a name that a test process which is not root cannot remove.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(drive_c("locked"), std::filesystem::perms::owner_all, ignored);
    }

    // The messages of the report's findings: the error list's lines but the directory lines, and
    // the status list's lines of new files.
    struct Told {
        Lines errors;
        Lines created;
    };

    Told told_by_report() {
        Told told;
        for (const std::string& item : report_items(report(), "Error")) {
            if (!is_directory_line(item)) {
                told.errors.push_back(item);
            }
        }
        for (const std::string& item : report_items(report(), "Status")) {
            if (item.rfind("CRC entry created", 0) == 0) {
                told.created.push_back(item);
            }
        }
        return told;
    }

    // The same from the JSON report out.json, trimmed as the report's items are; records gets
    // every record but the summary.
    Told told_by_json(std::vector<json>* records) {
        Told told;
        std::istringstream lines(read_text(work() + "/out.json"));
        std::string line;
        while (std::getline(lines, line)) {
            const json record = json::parse(line);
            const std::string type = record.value("type", "");
            if (type == "summary") {
                continue;
            }
            records->push_back(record);
            (type == "new" ? told.created : told.errors)
                .push_back(trimmed(record.value("message", "")));
        }
        return told;
    }
};

TEST_F(OneOutputTest, ReportAndJsonReportTellTheSameFindingsInTheSameOrder) {
    env.map_drives("C=" + env.tree().file("c") + "\nD=/that/does/not/exist");
    store("Drives", "CDZ");  // Z: is not in the drive map
    store("NumOfExt", "1");  // one thread, so the files' order is the walk's
    store("EXT0", "EXE");
    store("Report", "1");
    write_text(drive_c("U.EXE"), "cannot be opened");
    std::filesystem::permissions(drive_c("U.EXE"), std::filesystem::perms::none);
    // Writable, so the walk takes it for a plain directory and enters it.
    std::filesystem::create_directories(drive_c("locked"));
    write_text(drive_c("locked/L.EXE"), "behind a locked door");
    std::filesystem::permissions(drive_c("locked"), std::filesystem::perms::owner_write);
    const std::string drive_z = "ERROR: Drive Z: is not available";
    const std::string drive_d = "ERROR: Drive D: is not available";
    const std::string unopened = "Unable to open file U.EXE";
    const std::string locked = "ERROR: Could not search this directory";

    RunResult result = run_with({"--scan", "--json", "out.json"});
    ASSERT_FALSE(result.hung) << result;
    std::vector<json> records;
    Told report = told_by_report();
    Told json_report = told_by_json(&records);
    // The root's files before its subdirectories: the unreadable file before the locked directory.
    EXPECT_EQ(report.errors, (Lines{drive_z, drive_d, unopened, locked}));
    EXPECT_EQ(report.created, (Lines{"CRC entry created for C:\\A.EXE"}));
    EXPECT_EQ(json_report.errors, report.errors);
    EXPECT_EQ(json_report.created, report.created);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0]["drive_path"], "Z:");
    EXPECT_FALSE(records[0].contains("path")) << "a drive the map does not have has no directory";
    EXPECT_EQ(records[1]["drive_path"], "D:");
    EXPECT_EQ(records[1]["path"], "/that/does/not/exist");
    for (const json& record : records) {
        if (record["message"] == unopened) {
            EXPECT_EQ(record["path"], drive_c("U.EXE"));
        } else if (record["message"] == locked) {
            EXPECT_EQ(record["drive_path"], "C:\\locked");
        } else if (record["type"] == "new") {
            EXPECT_EQ(record["path"], drive_c("A.EXE"));
        }
    }

    write_text(drive_c("A.EXE"), "changed");
    result = run_with({"--scan", "--json", "out.json"});
    ASSERT_FALSE(result.hung) << result;
    records.clear();
    report = told_by_report();
    json_report = told_by_json(&records);
    const std::string changed = "Warning: The CRC has changed for A.EXE";
    const Lines errors = report.errors;
    EXPECT_TRUE(errors == (Lines{drive_z, drive_d, changed, unopened, locked}) ||
                errors == (Lines{drive_z, drive_d, unopened, changed, locked}))
        << "the root's two files come in the order of its listing";
    EXPECT_TRUE(report.created.empty());
    EXPECT_EQ(json_report.errors, report.errors);
    EXPECT_TRUE(json_report.created.empty());
    ASSERT_EQ(records.size(), 5u);
    const auto change = std::find_if(records.begin(), records.end(), [](const json& record) {
        return record["type"] == "changed";
    });
    ASSERT_NE(change, records.end());
    EXPECT_EQ((*change)["drive_path"], "C:\\A.EXE");
}

}  // namespace
}  // namespace e2e
