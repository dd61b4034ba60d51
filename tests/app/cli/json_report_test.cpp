// SPDX-License-Identifier: MIT
// Tests of app/cli/json_report: the exact records of findings and summaries (read back with
// nlohmann::json), and the scans of a report file, a pipe and standard output.
#include <gtest/gtest.h>

#include "app/cli/json_report.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace {

using Json = nlohmann::ordered_json;  // compares key order as well

// Parses one record; a line that is not one JSON object without a line end fails the test.
Json parse_record(const std::string& line) {
    // Both checks are non-fatal because a function that returns a value can't use ASSERT. After a
    // failed parse the caller gets a discarded value, so its own comparison fails too.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    Json record = Json::parse(line, nullptr, false);
    EXPECT_TRUE(record.is_object()) << line;
    return record;
}

// --- Records -----------------------------------------------------------------------------------

struct FindingCase {
    const char* name;
    Finding finding;
    Json expected;
};

// Keys without a value are left out and not written as null: empty paths, CRCs of no_crc, empty
// package names and versions. The message is kept even when empty. package_match is true or false
// for matches and differs and absent for unknown, and package_accepted appears only when it is
// true. Unlike the journal's text fields, CRCs are JSON numbers here.
TEST(FindingJson, EachKindGivesExactlyItsFieldsInOrder) {
    // Five characters of "/srv/" and 295 more make the 300 that the row's name promises.
    const std::string long_path = "/srv/" + std::string(295, 'p');
    const FindingCase cases[] = {
        {"created: the new CRC only, and a CRC of 0 is still a CRC",
         {FindingKind::created, "/usr/bin/ls", "C:\\usr\\bin\\ls", no_crc, 0, "ls new"},
         {{"type", "new"},
          {"path", "/usr/bin/ls"},
          {"drive_path", "C:\\usr\\bin\\ls"},
          {"new_crc", 0},
          {"message", "ls new"}}},
        {"changed: both CRCs, the largest in full",
         {FindingKind::changed, "/bin/sh", "C:\\bin\\sh", 48957, 65535, "sh changed"},
         {{"type", "changed"},
          {"path", "/bin/sh"},
          {"drive_path", "C:\\bin\\sh"},
          {"old_crc", 48957},
          {"new_crc", 65535},
          {"message", "sh changed"}}},
        {"replaced without a program path",
         {FindingKind::replaced, "/opt/tool", "", 1, 2, "tool replaced"},
         {{"type", "replaced"},
          {"path", "/opt/tool"},
          {"old_crc", 1},
          {"new_crc", 2},
          {"message", "tool replaced"}}},
        {"error of a drive: a program path only",
         {FindingKind::error, "", "D:\\", no_crc, no_crc, "Drive D: cannot be read"},
         {{"type", "error"}, {"drive_path", "D:\\"}, {"message", "Drive D: cannot be read"}}},
        {"error of the index: no paths, and an empty message is still there",
         {FindingKind::error, "", "", no_crc, no_crc, ""},
         {{"type", "error"}, {"message", ""}}},
        {"a 300-character path is written whole",
         {FindingKind::created, long_path, "", no_crc, 7, "long"},
         {{"type", "new"}, {"path", long_path}, {"new_crc", 7}, {"message", "long"}}},
        {"valid UTF-8 up to the last code points is kept as it is, with no raw bytes",
         {FindingKind::error, "/x/\xed\x9f\xbf\xf4\x8f\xbf\xbf", "C:\\\xc3\xa9\xe2\x82\xac", no_crc,
          no_crc, "\xf0\x9f\x98\x80"},
         {{"type", "error"},
          {"path", "/x/\xed\x9f\xbf\xf4\x8f\xbf\xbf"},
          {"drive_path", "C:\\\xc3\xa9\xe2\x82\xac"},
          {"message", "\xf0\x9f\x98\x80"}}},
        {"the package facts after the message",
         {FindingKind::changed,
          "/usr/bin/su",
          "C:\\su",
          1,
          2,
          "su changed",
          {true, "login", "1:4.13+dfsg1-1", PackageMatch::differs, false}},
         {{"type", "changed"},
          {"path", "/usr/bin/su"},
          {"drive_path", "C:\\su"},
          {"old_crc", 1},
          {"new_crc", 2},
          {"message", "su changed"},
          {"package", "login"},
          {"package_version", "1:4.13+dfsg1-1"},
          {"package_match", false}}},
        {"a removed file no package lists, accepted",
         {FindingKind::removed,
          "/usr/bin/old",
          "",
          3,
          no_crc,
          "old removed",
          {true, "", "", PackageMatch::matches, true}},
         {{"type", "removed"},
          {"path", "/usr/bin/old"},
          {"old_crc", 3},
          {"message", "old removed"},
          {"package_match", true},
          {"package_accepted", true}}},
        {"a new file no package lists: nothing to say",
         {FindingKind::created,
          "/usr/local/bin/x",
          "",
          no_crc,
          4,
          "x new",
          {true, "", "", PackageMatch::unknown, false}},
         {{"type", "new"}, {"path", "/usr/local/bin/x"}, {"new_crc", 4}, {"message", "x new"}}},
    };
    // The finding is turned into a line and parsed back, so the comparison covers keys, values and
    // order but not how characters were escaped; a separate test looks at the raw line.
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_record(finding_json(c.finding)), c.expected);
    }
}

// One broken byte sequence with both of its forms in the record: readable text, which loses the
// bad bytes, and base64, from which the exact path can be restored.
struct InvalidUtf8Case {
    const char* name;
    std::string raw;      // a path that is not valid UTF-8
    std::string shown;    // its text in the record: U+FFFD for each bad byte
    std::string raw_b64;  // its bytes in standard base64
};

// The encoding uses the standard alphabet with padding. The six bytes of "/srv/\xff" fill two
// groups of three and become L3Nydi// without padding; the five bytes of the overlong slash need
// one equals sign, and the seven of the row above U+10FFFF need two.
TEST(FindingJson, PathsThatAreNotUtf8GetReplacementCharactersAndTheirRawBytes) {
    // U+FFFD itself, written in UTF-8, takes three bytes.
    const std::string fffd = "\xef\xbf\xbd";
    // Marks are counted per byte and not per sequence, so a surrogate of three bytes gives three
    // marks. The last row splits its literal because A is a hex digit: written together, \x82A
    // would be read as one escape.
    const InvalidUtf8Case cases[] = {
        {"a lone byte above 0x7F", "/srv/\xff", "/srv/" + fffd, "L3Nydi//"},
        {"a sequence cut short at the end: one mark per byte", "/srv/a\xe2\x82",
         "/srv/a" + fffd + fffd, "L3Nydi9h4oI="},
        {"an overlong slash", "/x/\xc0\xaf", "/x/" + fffd + fffd, "L3gvwK8="},
        {"a surrogate", "/x/\xed\xa0\x80", "/x/" + fffd + fffd + fffd, "L3gv7aCA"},
        {"above U+10FFFF", "/x/\xf4\x90\x80\x80", "/x/" + fffd + fffd + fffd + fffd,
         "L3gv9JCAgA=="},
        {"a sequence cut short by an ASCII byte, which stays",
         "\xe2\x82"
         "A",
         fffd + fffd + "A", "4oJB"},
    };
    for (const InvalidUtf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same bytes go into path, drive path and message. Only the two paths get a _b64
        // companion, placed right after its text; the message is written with its marks alone.
        const Finding finding{FindingKind::changed, c.raw, c.raw, 1, 2, "bad " + c.raw};
        const Json expected = {{"type", "changed"},
                               {"path", c.shown},
                               {"path_b64", c.raw_b64},
                               {"drive_path", c.shown},
                               {"drive_path_b64", c.raw_b64},
                               {"old_crc", 1},
                               {"new_crc", 2},
                               {"message", "bad " + c.shown}};
        EXPECT_EQ(parse_record(finding_json(finding)), expected);
    }
}

TEST(FindingJson, QuotesBackslashesAndControlCharactersAreEscaped) {
    std::string message = "say \"hi\" to C:\\dir";
    // Appending the literal "\0" would add nothing, as it ends at its first byte, so the zero byte
    // is added as a string of length one.
    message += std::string(1, '\0');
    // Adds the codes 1 to 31. With the zero before the loop, that makes all 32 characters JSON
    // forbids unescaped inside a string.
    for (char c = 1; c < 0x20; ++c) {
        message += c;
    }
    message += '\x7f';
    const Finding finding{FindingKind::error, "/a\"b\\c\nd", "", no_crc, no_crc, message};
    const std::string line = finding_json(finding);
    // Checks the raw line, before any parsing, for control bytes. The cast matters where char is
    // signed: a byte from 0x80 up would be negative and count as below 0x20.
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20;
    })) << line;
    const Json expected = {{"type", "error"}, {"path", "/a\"b\\c\nd"}, {"message", message}};
    // The round trip shows that escaping lost nothing, the zero byte and 0x7F included.
    EXPECT_EQ(parse_record(line), expected);
}

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
  public:
    // The old value is copied before set runs, because setenv may change or free the text getenv
    // points to.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        set(zone);
    }
    // An empty old_ means TZ was not set, and the variable is then removed again; a TZ that was
    // set to an empty text is put back as such.
    ~ScopedTimeZone() { set(old_ ? old_->c_str() : nullptr); }
    // Null removes the variable. tzset comes last so that the C library takes up the new zone at
    // once; localtime_r, for one, needn't look at TZ by itself.
    void set(const char* zone) {
        if (zone != nullptr) {
            setenv("TZ", zone, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

// A zone rule in POSIX form, which needs no time zone database. The offset counts westwards, so -1
// is one hour ahead of UTC. Summer time runs from the last Sunday in March (month 3, week 5, day
// 0) to the last Sunday in October at 3 o'clock.
constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(SummaryJson, GivesEveryFieldInOrderWithMillisecondsAndTheLocalOffset) {
    ScopedTimeZone zone(central_europe);
    ScanSummary summary;
    // In December the zone is at +01:00, so 09:15:00 UTC is written as 10:15:00+01:00, and the end
    // 13 seconds later as 10:15:13+01:00.
    summary.started = 1797930900;  // 2026-12-22 09:15:00 UTC
    summary.ended = 1797930913;
    // The duration is a value of its own, not the 13 seconds between the two times. Rounded to
    // milliseconds, 12.3456 becomes 12.346.
    summary.seconds = 12.3456;
    // Larger than 4294967295, so a count squeezed into 32 bits on its way to the record would
    // show.
    summary.files = 5000000000;
    summary.created = 3;
    summary.changed = 2;
    summary.removed = 4;
    summary.failures = 1;
    summary.status = 4;
    summary.index = "/var/lib/fileward/fileward.idx";
    const std::string line = summary_json(summary);
    const Json expected = {{"type", "summary"},
                           {"started", "2026-12-22T10:15:00+01:00"},
                           {"ended", "2026-12-22T10:15:13+01:00"},
                           {"seconds", 12.346},
                           {"files", 5000000000},
                           {"new", 3},
                           {"changed", 2},
                           {"removed", 4},
                           {"failures", 1},
                           {"status", 4},
                           {"index", "/var/lib/fileward/fileward.idx"},
                           {"complete", true}};
    EXPECT_EQ(parse_record(line), expected);
    // The parsed comparison can't see superfluous digits, since 12.346 and a longer spelling of
    // the same double are equal once read. The comma makes sure that the number ends there.
    EXPECT_NE(line.find("\"seconds\":12.346,"), std::string::npos) << line;

    // A stopped scan says so, and what stopped it, after the other fields.
    summary.stop_reason = "signal";
    // In an ordered object a key that exists keeps its place when assigned and a new one goes to
    // the end, so complete changes where it stands and reason follows it.
    Json stopped = expected;
    stopped["complete"] = false;
    stopped["reason"] = "signal";
    EXPECT_EQ(parse_record(summary_json(summary)), stopped);
}

// The two flags decide whether the counts appear, not the counts themselves: accepted is 0 here
// and is still written, because accepting is set. Both stand between failures and status.
TEST(SummaryJson, PackageCountsFollowTheFailuresOnceAsked) {
    ScanSummary summary;
    summary.changed = 3;
    summary.packages_asked = true;
    summary.explained = 2;
    summary.accepting = true;
    summary.accepted = 0;
    const Json record = parse_record(summary_json(summary));
    std::vector<std::string> keys;
    // items() walks the keys in the order of the record, so the list can be compared with the
    // expected order directly.
    for (const auto& item : record.items()) {
        keys.push_back(item.key());
    }
    const std::vector<std::string> expected = {
        "type",     "started", "ended",   "seconds",  "files",
        "new",      "changed", "removed", "failures", "explained_by_packages",
        "accepted", "status",  "index",   "complete"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(record["explained_by_packages"], 2);
    EXPECT_EQ(record["accepted"], 0);
}

struct TimeCase {
    const char* zone;
    time_t time;
    const char* expected;  // null: the field is left out
};

// The offset has to belong to the date that is written: the same zone gives +01:00 in December and
// +02:00 in July. NST3:30 lies behind UTC by a part of an hour, so 23:59:59 UTC becomes
// 20:29:59-03:30, with the sign covering hours and minutes. A time whose year can't be represented
// drops the field and leaves a valid record.
TEST(SummaryJson, TimesAreLocalWithTheOffsetOfTheirDate) {
    const TimeCase cases[] = {
        {central_europe, 1797930900, "2026-12-22T10:15:00+01:00"},
        {central_europe, 1782900000, "2026-07-01T12:00:00+02:00"},  // summer time
        {"NST3:30", 1767657599, "2026-01-05T20:29:59-03:30"},
        {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
        {"UTC0", std::numeric_limits<time_t>::max(), nullptr},  // past any calendar year
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.time));
        // Made anew in each round, so TZ is back at its old value before the next row sets its
        // own.
        ScopedTimeZone zone(c.zone);
        ScanSummary summary;
        summary.started = c.time;
        const Json record = parse_record(summary_json(summary));
        if (c.expected == nullptr) {
            EXPECT_FALSE(record.contains("started"));
        } else {
            // With a default, a missing field compares as an empty text and fails the check
            // instead of throwing.
            EXPECT_EQ(record.value("started", ""), c.expected);
        }
    }
}

// --- Report files ------------------------------------------------------------------------------

const Finding first_finding{FindingKind::created, "/bin/a", "C:\\bin\\a", no_crc, 10, "a new"};
// Together with the finding before it, this is what the report tests write. The two differ in kind
// and text, so a lost, doubled or swapped record shows in the comparison.
const Finding second_finding{FindingKind::changed, "/bin/b", "C:\\bin\\b", 11, 12, "b changed"};

// Everything but the file count and the index keeps its default, the times included, so equal
// counts give equal lines. Tests with several scans pass a different count to each to tell them
// apart.
ScanSummary summary_of(int64_t files) {
    ScanSummary summary;
    summary.files = files;
    summary.index = "fileward.idx";
    return summary;
}

// What one scan with the two findings writes, line by line.
std::vector<std::string> scan_lines(int64_t files) {
    // Built with the same functions the record tests check, so the report tests only ask where the
    // lines end up and in what order.
    return {finding_json(first_finding), finding_json(second_finding),
            summary_json(summary_of(files))};
}

// Runs one whole scan with the two findings; finish_scan's result.
bool run_scan(JsonReport& report, int64_t files) {
    // A failed begin is recorded here, but the calls go on; the result of finish_scan is left for
    // the caller to judge.
    EXPECT_TRUE(report.begin_scan());
    report.add(first_finding);
    report.add(second_finding);
    return report.finish_scan(summary_of(files));
}

std::vector<std::string> concatenated(std::vector<std::string> first,
                                      const std::vector<std::string>& second) {
    // The first list was passed by value, so extending it leaves the caller's list alone.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Sets the umask for one test.
class ScopedUmask {
  public:
    // umask returns the mask it replaces, so setting and saving are one call. The mask belongs to
    // the whole process, which is why the destructor has to put it back.
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }

  private:
    mode_t old_;
};

class JsonReportFile : public testing::Test {
  protected:
    // An empty path means there is no temporary directory; the fatal check then keeps the test
    // body from running.
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

    void write_target(const std::string& text) { write_text(target_, text); }

    // A report of the target, which holds "old report\n" again, with a scan begun and the first
    // finding added.
    std::unique_ptr<JsonReport> report_with_one_finding(bool append) {
        // Written anew on each call, so the tests that loop over append start every round from the
        // same content.
        write_target("old report\n");
        // Held by pointer so that the caller decides when the report is destroyed, which is the
        // event the test of the unfinished scan watches.
        auto report = std::make_unique<JsonReport>(target_, append);
        EXPECT_TRUE(report->begin_scan());
        report->add(first_finding);
        return report;
    }

    // The names in the directory, sorted.
    std::vector<std::string> entries() const {
        // A directory is listed in no particular order, so the names are sorted to make
        // comparisons stable. "report.json" comes before any longer name that starts with it.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    mode_t target_mode() const {
        struct stat st {};
        EXPECT_EQ(stat(target_.c_str(), &st), 0);
        // Keeps the permission bits and drops the file type, which st_mode holds as well.
        return st.st_mode & 07777;
    }

    // Must stay above target_, whose initializer calls dir_.file: members are initialized in the
    // order of their declaration.
    TempTree dir_;
    std::string target_ = dir_.file("report.json");
};

TEST_F(JsonReportFile, FirstScanReplacesTheTargetThroughATemporaryFileBesideIt) {
    // A new file asked for with 0666 gets 0640 under this mask, the mode checked at the end.
    ScopedUmask mask(027);
    write_target("old report\n");
    // Deliberately unlike 0640, so the final check can tell a mode that comes from the umask from
    // one taken over from the old target.
    chmod(target_.c_str(), 0600);
    JsonReport report(target_, false);
    ASSERT_TRUE(report.begin_scan());
    report.add(first_finding);
    // Listed in the middle of the scan, when the target and the temporary file must both be there.
    const std::vector<std::string> during = entries();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], "report.json");
    EXPECT_TRUE(during[1].starts_with("report.json.")) << during[1];
    EXPECT_EQ(read_text(target_), "old report\n");  // untouched until the scan is committed
    report.add(second_finding);
    ASSERT_TRUE(report.finish_scan(summary_of(1)));
    EXPECT_EQ(lines_of(read_text(target_)), scan_lines(1));
    EXPECT_EQ(target_mode(), 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"report.json"});
}

// Replacing applies to the first finished scan of a report object only. The old line is gone after
// scan 1, and scans 2 and 3 add their three lines each, which makes nine in the end.
TEST_F(JsonReportFile, LaterScansOfTheSameReportAppend) {
    write_target("old report\n");
    JsonReport report(target_, false);
    ASSERT_TRUE(run_scan(report, 1));
    ASSERT_TRUE(run_scan(report, 2));
    ASSERT_TRUE(run_scan(report, 3));
    EXPECT_EQ(lines_of(read_text(target_)),
              concatenated(concatenated(scan_lines(1), scan_lines(2)), scan_lines(3)));
    EXPECT_EQ(entries(), std::vector<std::string>{"report.json"});
}

TEST_F(JsonReportFile, AppendKeepsWhatWasThereOrCreatesTheTarget) {
    ScopedUmask mask(027);
    // An existing target keeps its mode of 0600 along with its text, while a missing one is
    // created with 0640 under the mask 027.
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existing target" : "missing target");
        // Also clears the file of the round before; removing a file that isn't there is no error.
        std::filesystem::remove(target_);
        std::vector<std::string> expected;
        if (existed) {
            write_target("kept line\n");
            chmod(target_.c_str(), 0600);
            expected.push_back("kept line");
        }
        JsonReport report(target_, true);
        ASSERT_TRUE(run_scan(report, 1));
        EXPECT_EQ(lines_of(read_text(target_)), concatenated(expected, scan_lines(1)));
        EXPECT_EQ(target_mode(), existed ? 0600u : 0640u);
        EXPECT_EQ(entries(), std::vector<std::string>{"report.json"});
    }
}

// Findings must not reach the target before finish_scan, in append mode either. The block ends the
// life of the report without that call, so its destructor has to clean up.
TEST_F(JsonReportFile, UnfinishedScanLeavesTheTargetAndNoTemporaryFile) {
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        {
            const std::unique_ptr<JsonReport> report = report_with_one_finding(append);
            ASSERT_TRUE(report->begin_scan());  // a scan begun over an unfinished one
            report->add(second_finding);
            // The target and one temporary file: the second begin_scan must not leave the file of
            // the first one behind.
            EXPECT_EQ(entries().size(), 2u);
        }
        EXPECT_EQ(read_text(target_), "old report\n");
        EXPECT_EQ(entries(), std::vector<std::string>{"report.json"});
    }
}

// A commit that failed must not count as the first scan. In replace mode the next scan therefore
// still drops the old line; had the failure switched the report to appending, "old report" would
// be left above the new lines.
TEST_F(JsonReportFile, FailedCommitRemovesTheTemporaryFileAndTheNextScanStillReplaces) {
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        const std::unique_ptr<JsonReport> report = report_with_one_finding(append);
        // The target turns into a directory during the scan: it can be neither replaced nor
        // appended to.
        std::filesystem::remove(target_);
        // Done between add and finish_scan, so opening the report succeeded and only the commit
        // can fail.
        std::filesystem::create_directory(target_);
        EXPECT_FALSE(report->finish_scan(summary_of(1)));
        EXPECT_EQ(entries(), std::vector<std::string>{"report.json"});
        EXPECT_TRUE(std::filesystem::is_directory(target_));

        std::filesystem::remove(target_);
        write_target("old report\n");
        // The same report object is used again. Its new scan must hold only its own records, none
        // of the one that failed.
        ASSERT_TRUE(run_scan(*report, 2));
        const std::vector<std::string> kept =
            append ? std::vector<std::string>{"old report"} : std::vector<std::string>{};
        EXPECT_EQ(lines_of(read_text(target_)), concatenated(kept, scan_lines(2)));
        std::filesystem::remove(target_);
    }
}

// One target lies in a directory that doesn't exist, the other is a directory itself. begin_scan
// has to notice both before any file is made, so the failure shows at the start and not after a
// long scan.
TEST_F(JsonReportFile, UnusableTargetFailsWithoutCreatingAnything) {
    std::filesystem::create_directory(dir_.file("sub"));
    for (const std::string& target : {dir_.file("missing/report.json"), dir_.file("sub")}) {
        for (const bool append : {false, true}) {
            SCOPED_TRACE(target + (append ? " append" : " replace"));
            JsonReport report(target, append);
            EXPECT_FALSE(report.begin_scan());
            // Calls after a failed begin must do no harm: add has nowhere to write, and
            // finish_scan reports failure again.
            report.add(first_finding);
            EXPECT_FALSE(report.finish_scan(summary_of(1)));
            EXPECT_EQ(entries(), std::vector<std::string>{"sub"});
            EXPECT_TRUE(std::filesystem::is_empty(dir_.file("sub")));
        }
    }
}

TEST_F(JsonReportFile, TargetWithTheLongestNameStillGetsItsTemporaryFile) {
    // The name already uses all the characters a file name may have, so a temporary name made by
    // just adding to it would be refused as too long.
    const std::string target = dir_.file(std::string(NAME_MAX, 'r'));
    JsonReport report(target, false);
    ASSERT_TRUE(run_scan(report, 1));
    EXPECT_EQ(lines_of(read_text(target)), scan_lines(1));
    EXPECT_EQ(entries().size(), 1u);
}

// A pipe can't be held back and replaced at the end, so its records go out directly, and append
// makes no difference. The directory must show no temporary file next to it.
TEST_F(JsonReportFile, PipeTargetGetsEachRecordAsItComesAndStaysAPipe) {
    const std::string fifo = dir_.file("report.pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened first and without blocking: it doesn't wait for a writer, and the
    // report, when it opens the pipe, finds a reader already there.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto read_pipe = [reader] {
        std::string text;
        char block[4096];
        // Ends on 0, when no writer has the pipe open, and on -1, when one has but nothing is
        // waiting. Both mean that all written so far has been read.
        for (ssize_t n; (n = read(reader, block, sizeof block)) > 0;) {
            text.append(block, static_cast<size_t>(n));
        }
        return text;
    };
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "replace");
        JsonReport report(fifo, append);
        ASSERT_TRUE(report.begin_scan());
        report.add(first_finding);
        // Read before the scan goes on, so a record kept in a buffer until the end would fail
        // here. The pipe is now empty, and the next read sees only the later lines.
        EXPECT_EQ(read_pipe(), finding_json(first_finding) + "\n");
        report.add(second_finding);
        EXPECT_TRUE(report.finish_scan(summary_of(1)));
        EXPECT_EQ(read_pipe(),
                  finding_json(second_finding) + "\n" + summary_json(summary_of(1)) + "\n");
        // Replacing the path with a regular file, as happens to an ordinary target, would cut off
        // the reader; the type shows that the pipe is still in place.
        EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
        EXPECT_EQ(entries(), std::vector<std::string>{"report.pipe"});
    }
    close(reader);
}

// Points file descriptor 1 at path for one test, and back at what it was.
class ScopedStdout {
  public:
    explicit ScopedStdout(const std::string& path) : saved_(dup(1)) {
        // Sends what the test program has buffered to the old output; left in the buffer, it would
        // land in the file at path.
        std::fflush(stdout);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // After this, descriptor 1 refers to the file by itself, so fd can be closed.
        dup2(fd, 1);
        close(fd);
    }
    ~ScopedStdout() {
        // The order counts: the buffer is emptied while descriptor 1 still points at the file,
        // then the error mark of a failed write is removed, so that later output isn't taken for
        // failed, and only then does the old descriptor come back.
        __fpurge(stdout);  // what a failed write left in the buffer is not for the real stdout
        clearerr(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

  private:
    int saved_;
};

TEST_F(JsonReportFile, StandardOutputGetsEachRecordAsItComes) {
    const std::string captured = dir_.file("stdout");
    // The results are kept in variables and checked after the block, since googletest prints
    // failures to standard output, which goes to the captured file inside it.
    std::string after_add;
    bool began = false;
    bool finished = false;
    {
        ScopedStdout redirect(captured);
        // A target of "-" means standard output. Declared after redirect, the report is destroyed
        // first, while descriptor 1 still points at the file.
        JsonReport report("-", false);
        began = report.begin_scan();
        report.add(first_finding);
        // Reads the file while the scan is still running, so the first record must have been
        // flushed and not just buffered.
        after_add = read_text(captured);
        report.add(second_finding);
        finished = report.finish_scan(summary_of(1));
    }
    EXPECT_TRUE(began);
    EXPECT_TRUE(finished);
    EXPECT_EQ(after_add, finding_json(first_finding) + "\n");
    EXPECT_EQ(lines_of(read_text(captured)), scan_lines(1));
    // Only the captured file: neither a temporary file nor one named "-" was made.
    EXPECT_EQ(entries(), std::vector<std::string>{"stdout"});
}

// On Linux /dev/full can be opened, but each write to it fails for lack of space. So begin_scan
// succeeds, and the error of the write has to come out of finish_scan at the latest.
TEST(JsonReportStdout, FailedWriteFailsTheScan) {
    bool began = false;
    // Starts with the opposite of the expected result, so the check can't pass on the initial
    // value.
    bool finished = true;
    {
        ScopedStdout redirect("/dev/full");
        JsonReport report("-", false);
        began = report.begin_scan();
        report.add(first_finding);
        finished = report.finish_scan(summary_of(1));
    }
    EXPECT_TRUE(began);
    EXPECT_FALSE(finished);
}

}  // namespace
