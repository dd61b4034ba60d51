// SPDX-License-Identifier: MIT
// The scan's one output: each result with its lines and its record, and the order of the calls:
// the launch's drive results first, then each thread's start, each directory entered before the
// results of its files, and the thread's finish last. The output under test records every call
// and hands the results on to the list poster, so the scan runs as the window runs it.
#include <mutex>

#include "scan_fixture.h"

namespace scan_test {
namespace {

// The kinds' names, in the order of ScanResultKind.
const char* const kind_names[] = {"drive_unavailable", "launch_failed", "thread_started", "file",
                                  "directory_failed",  "removed",       "thread_finished"};

std::string kind_name(ScanResultKind kind) {
    return kind_names[static_cast<size_t>(kind)];
}

// One call as a line: "entered DIR", or the result's kind, lines and record, '|' between them.
class RecordingOutput final : public ScanOutput {
  public:
    explicit RecordingOutput(ScanOutput& next) : next_(next) {}

    void result(const ScanResult& result) override {
        std::string call = kind_name(result.kind) + "|" + result.status + "|" + result.directory +
                           "|" + result.error + "|";
        if (result.finding) {
            const Finding& f = *result.finding;
            call += std::string(finding_kind_name(f.kind)) + " " + f.path + " " + f.drive_path +
                    " " + std::to_string(f.old_crc) + " " + std::to_string(f.new_crc) + " " +
                    f.message;
        }
        add(call);
        next_.result(result);
    }

    void entered(const std::string& dir) override { add("entered " + dir); }

    Lines take() {
        const std::lock_guard<std::mutex> hold(lock_);
        return std::exchange(calls_, {});
    }

  private:
    void add(const std::string& call) {
        const std::lock_guard<std::mutex> hold(lock_);
        calls_.push_back(call);
    }

    ScanOutput& next_;
    std::mutex lock_;
    Lines calls_;
};

using ScanOutputTest = ScanTest;

TEST_F(ScanOutputTest, EachResultCarriesItsLinesAndRecordInTheOrderOfItsThread) {
    write_file(drive('C') / "A.EXE", "abc");                // CRC 0x9738 = 38712
    write_file(drive('C') / "SUB" / "B.EXE", "123456789");  // CRC 0xBB3D = 47933
    fs::remove_all(drive('D'));
    set_drives("CD");
    RecordingOutput output(poster_);
    request_.output = &output;
    const std::string a = (drive('C') / "A.EXE").string();
    const std::string b = (drive('C') / "SUB" / "B.EXE").string();
    const std::string started = "thread_started|Thread started for *.EXE|||";
    const std::string finished = "thread_finished|Finished thread for *.EXE - 2 files scanned|||";
    const std::string drive_d = "drive_unavailable|||ERROR: Drive D: is not available|error " +
                                drive('D').string() + " D: -1 -1 ERROR: Drive D: is not available";

    scan(false);
    EXPECT_EQ(output.take(),
              (Lines{drive_d, started, "entered C:",
                     "file|CRC entry created for C:\\A.EXE |||new " + a +
                         " C:\\A.EXE -1 38712 CRC entry created for C:\\A.EXE ",
                     "entered C:\\SUB",
                     "file|CRC entry created for C:\\SUB\\B.EXE |||new " + b +
                         " C:\\SUB\\B.EXE -1 47933 CRC entry created for C:\\SUB\\B.EXE ",
                     finished}));

    write_file(drive('C') / "SUB" / "B.EXE", "abc");
    const std::string changed = "Warning: The CRC has changed for B.EXE";
    scan(false);
    EXPECT_EQ(output.take(), (Lines{drive_d, started, "entered C:", "entered C:\\SUB",
                                    "file|" + changed + "|C:\\SUB|" + changed + "|changed " + b +
                                        " C:\\SUB\\B.EXE 47933 38712 " + changed,
                                    finished}))
        << "an unchanged file gives no result";

    const std::string replaced = changed + "  - CRC replaced";
    scan(true);
    EXPECT_EQ(output.take(), (Lines{drive_d, started, "entered C:", "entered C:\\SUB",
                                    "file|" + replaced + "|C:\\SUB|" + replaced + "|replaced " + b +
                                        " C:\\SUB\\B.EXE 47933 38712 " + replaced,
                                    finished}));
}

}  // namespace
}  // namespace scan_test
