// SPDX-License-Identifier: MIT
// The fixture of the end-to-end suite: the built fileward program started as a child process in
// a chosen view (headless, or the Qt window on the offscreen platform) on a test's own drive map,
// profile, lock directory and working directory; its standard output and error taken through
// pipes, its end awaited under a guard; and a look at the index it left. A test may have the
// program run as an unprivileged user, so that file modes hold for it when the suite runs as root.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/kernel/scoped_env.h"

namespace e2e {

// Every wait on the program gives up after this long: the program is then killed with SIGKILL,
// and the wait says it hung. A sanitizer build runs the program several times slower, and the
// whole suite beside it, so its guard is longer (still below ctest's timeout of a test).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int guard_seconds = 90;
#else
constexpr int guard_seconds = 30;
#endif

enum class View {
    headless,   // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset
    offscreen,  // the Qt window, QT_QPA_PLATFORM=offscreen
};

std::string view_name(View view);
void PrintTo(View view, std::ostream* out);

// False for the Qt window when the program was built without it, and in the ThreadSanitizer build.
bool view_available(View view);

// Whom the program runs as.
enum class Identity {
    test_user,     // the test process's own user
    unprivileged,  // when the test process is root: the user nobody, with nobody's group and no
                   // supplementary groups; otherwise the test process's own user, for whom file
                   // modes hold already
};

// How a run of the program ended.
struct RunResult {
    int status = -1;    // the exit status, or 128 + the number of the signal that ended it
    bool hung = false;  // still running at the guard: killed with SIGKILL
    std::string standard_error;
    std::string standard_output;
};

// For test messages: how the run ended and what it wrote on standard error.
std::ostream& operator<<(std::ostream& out, const RunResult& run);

// One start of the program. The destructor kills a program still running with SIGKILL.
class FilewardRun {
  public:
    // Starts FILEWARD_PROGRAM in directory with the test process's environment, the view's
    // variables and extra_environment ("NAME=value", replacing any NAME before).
    FilewardRun(View view, const std::string& directory,
                const std::vector<std::string>& extra_environment = {});
    // The same, run as identity, with arguments after the program's name. A child that cannot
    // take on the unprivileged user says so on its standard error and ends with status 127
    // before the program is started.
    FilewardRun(View view, const std::string& directory,
                const std::vector<std::string>& extra_environment, Identity identity,
                const std::vector<std::string>& arguments = {});
    ~FilewardRun();
    FilewardRun(const FilewardRun&) = delete;
    FilewardRun& operator=(const FilewardRun&) = delete;

    // True once the program has ended (it is then reaped).
    bool ended();

    // Waits until the program has blocked its exit signals (the first thing main does), so a
    // signal sent from then on reaches its signal watch. False when it ended before, or at the
    // guard.
    bool wait_until_signals_blocked();

    // Sends signal_number to the program.
    void send(int signal_number);

    // Waits until the program's standard error holds text. False when it ended first, or at the
    // guard.
    bool wait_for_error_text(const std::string& text);

    // Waits for the end, at most guard_seconds; a program still running then is killed.
    RunResult finish();

  private:
    void read_output(int output, int error);

    pid_t pid_ = -1;
    std::thread reader_;  // reads both pipes until both are closed
    std::mutex texts_lock_;
    std::string output_;  // written by reader_ only, under texts_lock_
    std::string error_;   // the same
    int wait_status_ = 0;
    bool reaped_ = false;
};

// What an index file holds, as seen through the index library and its file format.
struct IndexContents {
    bool opened = false;  // bt_open took it
    bool sound = false;   // bt_check_index found nothing wrong
    std::string problem;  // what bt_check_index found, or why the file could not be read
    std::map<std::string, uint16_t> entries;  // program path ("C:\A.EXE") -> stored CRC
};

// Opens the index at path, checks it whole and, when it is sound, reads every entry off its leaf
// chain.
IndexContents read_index(const std::string& path);

bool contains(const std::string& text, const std::string& part);

// Expects text to hold each of parts; a failure names the part missing and shows the text.
void expect_contains_each(const std::string& text, const std::vector<std::string>& parts);

// A test's own world for the program: configuration and lock directories (TestEnvironment), a
// drive C with C:\A.EXE and C:\sub\B.DLL, and an empty working directory.
class FilewardTest : public testing::Test {
  protected:
    ~FilewardTest() override;
    void SetUp() override;

    std::string work() const { return env.tree().file("work"); }
    std::string drive_c(const std::string& name = "") const { return env.tree().file("c/" + name); }
    std::string index_path() const { return work() + "/fileward.idx"; }
    std::string report() const { return read_text(work() + "/FILEWARD.RPT"); }
    // The lock file of the single-instance semaphore. The first copy makes it when it takes the
    // lock, after it has blocked its exit signals; the file outlives the copy, so only in a
    // fresh tree does it say that a copy is up.
    std::string lock_path() const { return env.tree().file("run/fileward/sem-fileward.sem"); }

    // Stores key=value in the [FILEWARD] section of profile.ini.
    void store(const char* key, const std::string& value);
    // Start=1, End=1, Report=1: one scan with its report, then the end.
    void unattended();
    std::unique_ptr<FilewardRun> start(View view, const std::vector<std::string>& extra = {});
    RunResult run(View view, const std::vector<std::string>& extra = {});
    // A run with a command line, in the working directory, as the test's identity.
    RunResult run_with(const std::vector<std::string>& arguments, View view = View::headless,
                       const std::vector<std::string>& extra = {});
    // Starts the program and, once it is up (it has made the lock file) and settled, sends it
    // signal_number; how it ended. One that ends before it is up fails the test.
    RunResult run_until_signal(View view, int signal_number);
    // From here on, every start runs the program as Identity::unprivileged; as root, each start
    // first hands the test's whole tree (configuration, runtime directory, drives, working
    // directory) to that user. Skips the test when that user cannot reach the program or the tree.
    void run_as_unprivileged();

    // Makes name on drive C a sparse file of 1 TiB, whose CRC takes minutes: a scan that meets it
    // lasts until it is stopped. False when the file system holds no sparse file that large (the
    // caller skips); a failure of the test when it could not be made otherwise.
    bool make_long_file(const std::string& name);

    // Gives path the mode for the rest of the test; at its end the owner gets every right on it
    // again, so that the test's tree can be removed.
    void set_mode_until_end(const std::string& path, std::filesystem::perms mode);

    // Waits until path exists. False when the program ended first, or at the guard.
    static bool wait_for_path(FilewardRun& program, const std::string& path);
    // A short pause to let a program that is up reach the state it waits in; no result may
    // depend on it.
    static void settle();

    TestEnvironment env;

  private:
    void hand_tree_to_unprivileged_user();

    Identity identity_ = Identity::test_user;
    std::vector<std::string> modes_set_;  // the paths of set_mode_until_end
};

// Skips a test of a view that this build does not run.
#define SKIP_WITHOUT_VIEW(view)                                            \
    do {                                                                   \
        if (!::e2e::view_available(view)) {                                \
            GTEST_SKIP() << "the Qt window's cases are not in this build"; \
        }                                                                  \
    } while (false)

// The program in one view per case, for the views this build runs (the others are skipped).
class ViewTest : public FilewardTest, public testing::WithParamInterface<View> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_VIEW(GetParam());
        FilewardTest::SetUp();
    }
};

// The program in one view per case with a case of its own: the parameter is (view, case).
template <typename Case>
class ViewCaseTest : public FilewardTest,
                     public testing::WithParamInterface<std::tuple<View, Case>> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_VIEW(std::get<0>(this->GetParam()));
        FilewardTest::SetUp();
    }
};

// Every view, and the name of a view's case, for INSTANTIATE_TEST_SUITE_P.
inline auto every_view() {
    return testing::Values(View::headless, View::offscreen);
}
inline std::string view_case_name(const testing::TestParamInfo<View>& info) {
    return view_name(info.param);
}

}  // namespace e2e
