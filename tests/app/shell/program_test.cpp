// The fileward program run headless as a child process on a test's own drive map, profile, lock
// directory and current directory: unattended scans (first, unchanged, a changed file with
// Replace off and on), the refusal of a second copy, a run with nothing to do, and SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/platform/kernel/dos.h"
#include "app/platform/profile/prf.h"
#include "btree/checker.h"
#include "scan/index_key.h"
#include "tests/app/kernel/scoped_env.h"

namespace {

struct Outcome {
    int exit_code = -1;
    std::string error_output;
};

class ProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(work());
        std::filesystem::create_directories(env.tree().file("c/sub"));
        env.map_drives("C=" + env.tree().file("c"));
        write_text(env.tree().file("c/A.EXE"), "first");
        write_text(env.tree().file("c/sub/B.DLL"), "second");
    }

    std::string work() const { return env.tree().file("work"); }
    std::string report() const { return read_text(work() + "/FILEWARD.RPT"); }
    void store(const char* key, const char* value) {
        ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", key, value), TRUE);
    }
    void unattended() {
        store("Start", "1");
        store("End", "1");
        store("Report", "1");
    }

    // Starts fileward in work() without a display; its standard error goes to a pipe.
    pid_t spawn(int& error_pipe) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("QT_QPA_PLATFORM");
            if (chdir(work().c_str()) == 0) {
                execl(FILEWARD_PROGRAM, FILEWARD_PROGRAM, static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        close(fds[1]);
        error_pipe = fds[0];
        return pid;
    }
    Outcome finish(pid_t pid, int error_pipe) {
        Outcome run;
        char buffer[4096];
        for (ssize_t n; (n = read(error_pipe, buffer, sizeof buffer)) > 0;) {
            run.error_output.append(buffer, static_cast<size_t>(n));
        }
        close(error_pipe);
        int status = 0;
        waitpid(pid, &status, 0);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }
    Outcome run_fileward() {
        int error_pipe = -1;
        const pid_t pid = spawn(error_pipe);
        return finish(pid, error_pipe);
    }

    TestEnvironment env;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(ProgramTest, UnattendedScansFindNewUnchangedAndChangedFiles) {
    unattended();
    Outcome run = run_fileward();
    ASSERT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_TRUE(contains(report(), "A new B+Tree was created"));
    EXPECT_TRUE(contains(report(), "CRC entry created for C:\\A.EXE "));
    EXPECT_TRUE(contains(report(), "CRC entry created for C:\\sub\\B.DLL "));
    EXPECT_TRUE(contains(report(), "Finished thread for *.SYS - 0 files scanned"));

    run = run_fileward();
    ASSERT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_FALSE(contains(report(), "B+Tree")) << report();
    EXPECT_FALSE(contains(report(), "CRC entry created")) << report();
    EXPECT_FALSE(contains(report(), "Warning")) << report();

    write_text(env.tree().file("c/A.EXE"), "changed");
    for (int scan = 0; scan < 2; ++scan) {  // Replace off: the index keeps the old value
        ASSERT_EQ(run_fileward().exit_code, 0);
        EXPECT_TRUE(contains(report(), " C: \nWarning: The CRC has changed for A.EXE \n"))
            << report();
    }
    store("Replace", "1");
    ASSERT_EQ(run_fileward().exit_code, 0);
    EXPECT_TRUE(contains(report(), "Warning: The CRC has changed for A.EXE  - CRC replaced"))
        << report();
    ASSERT_EQ(run_fileward().exit_code, 0);
    EXPECT_FALSE(contains(report(), "Warning")) << report();
}

TEST_F(ProgramTest, SecondCopyIsRefusedWithExitCodeOne) {
    unattended();
    HSEM running = 0;  // the test stands for the copy that runs
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &running, "\\sem\\fileward.sem"), NO_ERROR);
    const Outcome run = run_fileward();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.error_output, "One Copy allowed: Only one copy of FILEWARD can be run\n");
    EXPECT_FALSE(std::filesystem::exists(work() + "/fileward.idx")) << "nothing was scanned";
    DosCloseSem(running);
}

TEST_F(ProgramTest, StartWithoutEndOrTimerEndsAfterItsScanWithoutDisplay) {
    store("Start", "1");
    store("Report", "1");
    const Outcome run = run_fileward();  // a hang here fails the test by its timeout
    EXPECT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_TRUE(contains(report(), "CRC entry created for C:\\A.EXE ")) << report();
}

TEST_F(ProgramTest, NothingToDoWithoutDisplayStartOrTimerSaysSoAndEnds) {
    const Outcome run = run_fileward();
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(contains(run.error_output, "there is nothing to do")) << run.error_output;
}

// A scan killed while it writes index pages leaves pages newer than the header on disk. The next
// run must neither take that index at its word nor start from an empty one: no file of the last
// finished scan is reported as new, a file changed before the killed scan is still reported as
// changed, and the index afterwards is sound.
TEST_F(ProgramTest, ScanKilledWhileWritingLosesNoBaseline) {
    auto make_files = [&](const char* prefix, int count) {
        for (int i = 0; i < count; ++i)
            write_text(env.tree().file("c/d" + std::to_string(i % 40) + "/" + prefix +
                                       std::to_string(i) + ".EXE"),
                       prefix + std::to_string(i));
    };
    for (int d = 0; d < 40; ++d)
        std::filesystem::create_directories(env.tree().file("c/d" + std::to_string(d)));
    make_files("old", 3000);
    unattended();
    ASSERT_EQ(run_fileward().exit_code, 0);
    const std::string index = work() + "/fileward.idx";
    const auto finished_size = std::filesystem::file_size(index);

    write_text(env.tree().file("c/A.EXE"), "changed before the killed scan");
    make_files("new", 3000);
    int error_pipe = -1;
    const pid_t pid = spawn(error_pipe);
    // Kill it once the index has grown: new pages are on disk, the header is not.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ignored;
    while (std::filesystem::file_size(index, ignored) <= finished_size &&
           std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(pid, SIGKILL);
    finish(pid, error_pipe);

    ASSERT_EQ(run_fileward().exit_code, 0);
    const std::string lines = report();
    EXPECT_FALSE(contains(lines, "CRC entry created for C:\\d0\\old")) << lines;
    EXPECT_FALSE(contains(lines, "CRC entry created for C:\\A.EXE")) << lines;
    EXPECT_TRUE(contains(lines, "Warning: The CRC has changed for A.EXE")) << lines;

    ASSERT_EQ(bt_init(0, 0), 1);
    BTree* tree = bt_open(index.c_str(), index_compare_keys);
    ASSERT_NE(tree, nullptr);
    std::string problem;
    EXPECT_EQ(bt_check_index(tree, &problem), 1) << problem;
    bt_close(tree);
    bt_exit();
}

// A copy waiting for its timer ends on SIGTERM through Exit (its question answered with the
// default, Yes), with exit code 0, and the index it wrote is whole for the next run.
TEST_F(ProgramTest, SigtermEndsWaitingCopyThroughExit) {
    store("Start", "1");
    store("Timer", "1");
    int error_pipe = -1;
    const pid_t pid = spawn(error_pipe);
    const std::string lock = env.tree().file("run") + "/fileward/sem-fileward.sem";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(lock) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(std::filesystem::exists(lock)) << "the program did not start";
    const Outcome second = run_fileward();
    EXPECT_EQ(second.exit_code, 1) << "a second copy while one runs";

    kill(pid, SIGTERM);
    const Outcome run = finish(pid, error_pipe);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(contains(run.error_output, "Exiting Fileward: Do you really want to exit?"))
        << run.error_output;

    store("Timer", "0");
    unattended();
    ASSERT_EQ(run_fileward().exit_code, 0);
    EXPECT_FALSE(contains(report(), "A new B+Tree was created")) << report();
}

}  // namespace
