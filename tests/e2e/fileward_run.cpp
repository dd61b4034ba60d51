// SPDX-License-Identifier: MIT
// The child process, its pipes and its guard, the unprivileged user it may run as, and the look
// at the index (see fileward_run.h).
#include "tests/e2e/fileward_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "btree/btree.h"
#include "btree/checker.h"
#include "btree/format.h"
#include "platform/profile/prf.h"
#include "scan/index_key.h"

// Runs a program as a child process for the tests, collects what it writes and how it ends, and
// reads the index file it leaves. The environment, the arguments and the user are settled before
// the fork; the child then sets up its signals, descriptors and directory and executes the
// program. In the parent a reader thread drains both pipes while the test's thread polls for the
// end, so the two texts are shared under a lock until the thread is joined. The polling waits have
// a deadline of guard_seconds. The fixture builds the drive, the profile and the working directory
// that a run needs, so SetUp comes before any start.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Each wait takes a deadline of its own here, so consecutive waits do not share one span. The
// steady clock keeps a change of the system time from stretching or cutting it.
Clock::time_point guard_deadline() {
    return Clock::now() + std::chrono::seconds(guard_seconds);
}

void pause_briefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The environment of the child: the test's own, without the display variables, with the view's
// and the extra ones.
std::vector<std::string> child_environment(View view, const std::vector<std::string>& extra) {
    std::vector<std::string> added = extra;
    // The three blanks go in front so that a later entry of the same name wins: with extra holding
    // "DISPLAY=:1", a headless run does get DISPLAY=:1. The offscreen platform is appended last
    // and therefore wins over extra.
    added.insert(added.begin(), {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    if (view == View::offscreen) {
        added.push_back("QT_QPA_PLATFORM=offscreen");
    }
    // The key keeps its '=', so "A=b=c" gives "A=". An entry without '=' gives the empty key,
    // because npos + 1 wraps to 0.
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    std::map<std::string, std::string> by_name;  // "NAME=" -> the entry
    for (char** entry = environ; *entry != nullptr; ++entry) {
        by_name[name_of(*entry)] = *entry;
    }
    for (const std::string& entry : added) {
        by_name[name_of(entry)] = entry;
    }
    std::vector<std::string> result;
    for (const auto& [name, entry] : by_name) {
        // This also drops a variable that is present but empty in the test's own environment.
        if (entry != name) {  // "NAME=" alone stands for an unset variable
            result.push_back(entry);
        }
    }
    return result;
}

// The signals fileward ends on, as bits of a /proc signal mask.
constexpr unsigned long long exit_signal_bits =
    (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1));

// True when /proc says the process runs the program with the exit signals blocked.
bool program_blocks_exit_signals(pid_t pid) {
    // For a process that is already gone the file does not open, the loop reads nothing and the
    // answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    bool runs_program = false;
    unsigned long long blocked = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Name:", 0) == 0) {
            // Until execve has replaced it, the child is still a copy of the test runner, whose
            // signal mask says nothing about the program. The name tells the two apart.
            runs_program = line.find("fileward") != std::string::npos;
        } else if (line.rfind("SigBlk:", 0) == 0) {
            // The mask is hexadecimal, with signal n at bit n - 1: SIGHUP (1), SIGINT (2) and
            // SIGTERM (15) together are 0x4003. Seven characters are skipped for "SigBlk:", and
            // stoull passes over the white space after it.
            blocked = std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return runs_program && (blocked & exit_signal_bits) == exit_signal_bits;
}

// The user and group of Identity::unprivileged for a test process that is root.
struct Credentials {
    uid_t uid;
    gid_t gid;
};

// Nothing when there is no user nobody.
std::optional<Credentials> nobody_credentials() {
    // getpwnam returns storage that a later call may overwrite, so the two ids are copied out. It
    // is not async-signal-safe either, which is why the lookup is done before the fork.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return std::nullopt;
    }
    return Credentials{nobody->pw_uid, nobody->pw_gid};
}

// In a forked child, so only async-signal-safe calls: the supplementary groups dropped, then the
// group and the user taken on. False, with the failed call named on standard error, when any of
// them failed.
bool take_on(const Credentials& user) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. The chain stops at the first call that fails, so a later step never runs after a
    // failed one.
    const char* failed = setgroups(0, nullptr) != 0 ? "setgroups"
                         : setgid(user.gid) != 0    ? "setgid"
                         : setuid(user.uid) != 0    ? "setuid"
                                                    : nullptr;
    if (failed == nullptr) {
        return true;
    }
    const char* const parts[] = {"fileward_run: ", failed,
                                 " failed: the program cannot run as the user nobody\n"};
    for (const char* part : parts) {
        size_t length = 0;
        while (part[length] != '\0') {
            ++length;
        }
        if (write(STDERR_FILENO, part, length) < 0) {
            break;
        }
    }
    return false;
}

// True when user can access path with mode (R_OK, W_OK, X_OK, or'ed): asked in a child that has
// become the user, so that owners, groups and ACLs count as they do for the program.
bool user_can_access(const Credentials& user, const std::string& path, int mode) {
    const pid_t child = fork();
    if (child == 0) {
        // access checks the real user id, which setuid called by root changes along with the
        // effective one. _exit leaves without running the exit handlers or flushing the stdio
        // buffers copied from the test process.
        _exit(take_on(user) && access(path.c_str(), mode) == 0 ? 0 : 1);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    const auto deadline = guard_deadline();
    int status = 0;
    pid_t reaped = 0;
    // waitpid gives 0 while the child runs, its pid once it is reaped and -1 on an error, so an
    // error ends the loop as well. Polling keeps a file system that does not answer from blocking
    // the suite.
    while ((reaped = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        pause_briefly();
    }
    if (reaped == 0) {
        ADD_FAILURE() << "the access check of " << path << " hung: killed after " << guard_seconds
                      << " s";
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return false;
    }
    // The comparison with child matters: after a failed waitpid, status could still be 0, which
    // reads as a normal exit with success.
    return reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first directory on the way to path that user cannot search, or path itself when user
// cannot access it with mode; empty when user reaches it.
std::string first_unreachable(const Credentials& user, const std::filesystem::path& path,
                              int mode) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : path) {
        prefix /= part;
        // For /a/b/prog the prefixes are /, /a, /a/b and /a/b/prog. The first three need search
        // permission alone, the last one the requested mode. Every prefix costs one forked child.
        if (!user_can_access(user, prefix.string(), prefix == path ? mode : X_OK)) {
            return prefix.string();
        }
    }
    return "";
}

}  // namespace

std::string view_name(View view) {
    return view == View::headless ? "Headless" : "Offscreen";
}

void PrintTo(View view, std::ostream* out) {
    *out << view_name(view);
}

bool view_available(View view) {
#ifdef FILEWARD_E2E_QT
    (void)view;
    return true;
#else
    return view == View::headless;
#endif
}

std::ostream& operator<<(std::ostream& out, const RunResult& run) {
    if (run.hung) {
        out << "hung: killed after " << guard_seconds << " s";
    } else {
        out << "exit status " << run.status;
    }
    return out << "; standard error: \"" << run.standard_error << "\"";
}

// An empty part is found in any text.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void expect_contains_each(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every missing part.
        EXPECT_TRUE(contains(text, part)) << "missing: " << part << "\nin:\n" << text;
    }
}

FilewardRun::FilewardRun(View view, const std::string& directory,
                         const std::vector<std::string>& extra_environment)
    : FilewardRun(view, directory, extra_environment, Identity::test_user) {}

FilewardRun::FilewardRun(View view, const std::string& directory,
                         const std::vector<std::string>& extra_environment, Identity identity,
                         const std::vector<std::string>& arguments) {
    const bool drops_root = identity == Identity::unprivileged && geteuid() == 0;
    const std::optional<Credentials> user = drops_root ? nobody_credentials() : std::nullopt;
    if (drops_root && !user) {
        ADD_FAILURE() << "there is no user nobody to run the program as";
        // pid_ stays -1 here, so ended() is true at once and the destructor has nothing to kill or
        // join.
        return;
    }
    const std::vector<std::string> environment = child_environment(view, extra_environment);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        // These pointers lead into environment, which therefore has to outlive the fork and stay
        // unchanged. Both vectors are built in the parent because allocating memory in the child
        // before exec is not async-signal-safe.
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(FILEWARD_PROGRAM)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int output[2];
    int error[2];
    // Close-on-exec removes the original descriptors when the program starts. The copies made by
    // dup2 do not carry the flag, so of these the program keeps just its standard input, output
    // and error.
    const int no_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0 || no_input < 0) {
        ADD_FAILURE() << "no pipes for the program";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec. The exit signals are as a shell
        // would leave them, whatever the test runner did with its own.
        sigset_t exit_signals;
        sigemptyset(&exit_signals);
        for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
            // An ignored signal stays ignored across execve, and so does a blocked one, hence both
            // the default action here and the unblocking below.
            signal(number, SIG_DFL);
            sigaddset(&exit_signals, number);
        }
        sigprocmask(SIG_UNBLOCK, &exit_signals, nullptr);
        dup2(no_input, STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(error[1], STDERR_FILENO);
        // The user is taken on before the directory is entered, so that it too must be reachable.
        if (user && !take_on(*user)) {
            // Standard error is already the pipe at this point, so the message from take_on ends
            // up in the result's standard_error.
            _exit(127);
        }
        if (chdir(directory.c_str()) == 0) {
            execve(FILEWARD_PROGRAM, argv.data(), envp.data());
        }
        // Reached when chdir or execve failed, since a successful execve does not return.
        _exit(127);
    }
    close(no_input);
    // The parent has to give up its write ends: a pipe reports its end once no writer is left, and
    // the reader would otherwise wait for good.
    close(output[1]);
    close(error[1]);
    if (pid_ < 0) {
        ADD_FAILURE() << "fork failed";
        close(output[0]);
        close(error[0]);
        return;
    }
    // Reading starts right away and runs beside the waits, so a program that writes more than a
    // pipe holds is not stuck in write until the guard. The thread uses this, which is sound
    // because the object can be neither copied nor moved.
    reader_ = std::thread([this, out = output[0], err = error[0]] { read_output(out, err); });
}

FilewardRun::~FilewardRun() {
    // A reaped pid may already belong to another process, so it must not be signalled. The kill
    // comes before the join because the reader ends when the program's side of the pipes is
    // closed.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

void FilewardRun::read_output(int output, int error) {
    pollfd pipes[2] = {{output, POLLIN, 0}, {error, POLLIN, 0}};
    std::string* texts[2] = {&output_, &error_};
    while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        // poll passes over an entry with a negative descriptor, which is how a closed pipe drops
        // out while the other is still read.
        if (poll(pipes, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: when the writer has gone, poll reports a
            // hang-up, and read first returns what is left and then 0.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(pipes[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // The lock covers the append alone, so a test looking at the text never waits for
                // a read.
                const std::lock_guard<std::mutex> hold(texts_lock_);
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // End of file or a real error closes the pipe; an interrupted read is tried again
                // on the next round.
                close(pipes[i].fd);
                pipes[i].fd = -1;
            }
        }
    }
    for (const pollfd& pipe : pipes) {
        // A descriptor is still open here when poll itself failed and broke the loop.
        if (pipe.fd >= 0) {
            close(pipe.fd);
        }
    }
}

bool FilewardRun::ended() {
    // A program that was never started counts as ended. This also keeps send() and finish() from
    // calling kill with pid -1, which would signal every process the test may signal.
    if (pid_ <= 0 || reaped_) {
        return true;
    }
    // The call that reaps the program also stores its wait status, which finish() decodes later. A
    // status can be collected once, hence the reaped_ flag.
    reaped_ = waitpid(pid_, &wait_status_, WNOHANG) == pid_;
    return reaped_;
}

bool FilewardRun::wait_until_signals_blocked() {
    const auto deadline = guard_deadline();
    while (!ended() && Clock::now() < deadline) {
        if (program_blocks_exit_signals(pid_)) {
            return true;
        }
        pause_briefly();
    }
    return false;
}

void FilewardRun::send(int signal_number) {
    // Until ended() has reaped it, the pid cannot be given to another process, so the signal
    // cannot hit a stranger even if the program has just died.
    if (!ended()) {
        kill(pid_, signal_number);
    }
}

bool FilewardRun::wait_for_error_text(const std::string& text) {
    const auto deadline = guard_deadline();
    while (Clock::now() < deadline) {
        {
            // The inner block releases the lock before the pause, so the reader can append in the
            // meantime.
            const std::lock_guard<std::mutex> hold(texts_lock_);
            if (contains(error_, text)) {
                return true;
            }
        }
        if (ended()) {
            return false;
        }
        pause_briefly();
    }
    return false;
}

RunResult FilewardRun::finish() {
    RunResult run;
    const auto deadline = guard_deadline();
    while (!ended() && Clock::now() < deadline) {
        pause_briefly();
    }
    // Asking again tells a program that ended right at the deadline from one that hung.
    if (!ended()) {
        run.hung = true;
        kill(pid_, SIGKILL);
        reaped_ = waitpid(pid_, &wait_status_, 0) == pid_;
    }
    if (reader_.joinable()) {
        // After the join nobody writes the two texts any more, so they are copied below without
        // the lock.
        reader_.join();
    }
    // An exit with 3 gives 3, an end by SIGTERM (15) gives 143, and a program killed at the guard
    // gives 128 + 9 = 137.
    run.status = WIFEXITED(wait_status_)     ? WEXITSTATUS(wait_status_)
                 : WIFSIGNALED(wait_status_) ? 128 + WTERMSIG(wait_status_)
                                             : -1;
    run.standard_error = error_;
    run.standard_output = output_;
    return run;
}

IndexContents read_index(const std::string& path) {
    IndexContents contents;
    // The page size comes from the file itself, because bt_init needs it before the index can be
    // opened.
    const int16_t page_size = bt_page_size(path.c_str());
    if (page_size <= 0) {
        contents.problem = "no index header could be read";
        return contents;
    }
    bt_init(0, page_size);
    BTree* tree = bt_open(path.c_str(), index_compare_keys);
    contents.opened = tree != nullptr;
    if (tree == nullptr) {
        contents.problem = "bt_open failed with error " + std::to_string(bt_error);
    } else {
        contents.sound = bt_check_index(tree, &contents.problem) == 1;
        bt_close(tree);
    }
    bt_exit();
    // The walk below follows offsets and page numbers from the file without checking them, so it
    // is taken only for an index that passed the check. Otherwise entries stays empty and problem
    // says why.
    if (!contents.sound) {
        return contents;
    }
    // The leaf chain, page by page, read through the file format (btree/format.h).
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Byte 6 of the file holds the highest page number and byte 10 the first leaf page. Page 0
    // marks the end of the chain.
    const uint32_t last_page = bt_get_u32(data + 6);
    uint32_t leaf = bt_get_u32(data + 10);
    // Counting the visits bounds the walk to last_page + 1 pages, so a chain that loops back on
    // itself still ends.
    for (uint32_t visited = 0; leaf != 0 && visited <= last_page; ++visited) {
        // Page n starts at n times the page size; with pages of 512 bytes, page 3 starts at 1536.
        // Multiplying as size_t avoids a 32-bit overflow in a large file.
        const uint8_t* page = data + size_t(leaf) * size_t(page_size);
        for (int i = 0; i < bt_get_i16(page + 12); ++i) {
            // Byte 12 of a page holds its number of entries, and the slots of 8 bytes start at
            // byte 16, so slot 3 is at 40. A slot holds the key's offset within the page, the
            // key's length at 2 and the value at 4.
            const uint8_t* slot = page + 16 + 8 * i;
            std::string name(reinterpret_cast<const char*>(page + bt_get_u16(slot)),
                             bt_get_u16(slot + 2));
            for (char& c : name) {  // the key format exchanges '\' and '<'
                // Both characters are exchanged in one pass, so a stored "C:<sub<B.DLL" becomes
                // "C:\sub\B.DLL".
                c = c == '<' ? '\\' : c == '\\' ? '<' : c;
            }
            // Just the low 16 bits are the CRC: a stored value of -1 reads as 65535.
            contents.entries[name] = static_cast<uint16_t>(bt_get_i32(slot + 4) & 0xFFFF);
        }
        leaf = bt_get_u32(page + 8);
    }
    return contents;
}

void FilewardTest::SetUp() {
    // The directories a test makes are writable by their owner alone whatever umask the suite
    // was started with: a run as root refuses a working directory that others can write.
    umask(022);
    std::filesystem::create_directories(work());
    // Making c/sub makes c as well, so the drive map names a directory that exists and both files
    // can be written.
    std::filesystem::create_directories(drive_c("sub"));
    env.map_drives("C=" + env.tree().file("c"));
    write_text(drive_c("A.EXE"), "first");
    write_text(drive_c("sub/B.DLL"), "second");
}

// The body runs before the members are destroyed, so the modes are back before env goes. The
// error_code overload keeps a path that has vanished meanwhile from throwing out of a destructor.
FilewardTest::~FilewardTest() {
    for (const std::string& path : modes_set_) {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    }
}

void FilewardTest::set_mode_until_end(const std::string& path, std::filesystem::perms mode) {
    // Recorded before the change, so the path is restored even if permissions throws.
    modes_set_.push_back(path);
    std::filesystem::permissions(path, mode);
}

void FilewardTest::store(const char* key, const std::string& value) {
    // ASSERT_EQ returns from this function alone; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", key, value.c_str()), TRUE);
}

void FilewardTest::unattended() {
    store("Start", "1");
    store("End", "1");
    store("Report", "1");
}

std::unique_ptr<FilewardRun> FilewardTest::start(View view, const std::vector<std::string>& extra) {
    if (identity_ == Identity::unprivileged) {
        hand_tree_to_unprivileged_user();
    }
    return std::make_unique<FilewardRun>(view, work(), extra, identity_);
}

RunResult FilewardTest::run(View view, const std::vector<std::string>& extra) {
    // The temporary run lives until the end of this statement, so finish() has returned its result
    // before the destructor runs.
    return start(view, extra)->finish();
}

RunResult FilewardTest::run_until_signal(View view, int signal_number) {
    const auto program = start(view);
    if (!wait_for_path(*program, lock_path())) {
        // finish() supplies the status and standard error for the failure message, and kills the
        // program if it still runs without having made the lock file.
        RunResult result = program->finish();
        ADD_FAILURE() << "the program ended before it was up: " << result;
        return result;
    }
    settle();
    program->send(signal_number);
    return program->finish();
}

RunResult FilewardTest::run_with(const std::vector<std::string>& arguments, View view,
                                 const std::vector<std::string>& extra) {
    if (identity_ == Identity::unprivileged) {
        hand_tree_to_unprivileged_user();
    }
    return FilewardRun(view, work(), extra, identity_, arguments).finish();
}

void FilewardTest::run_as_unprivileged() {
    // Set before the check for root, so the choice is recorded for an ordinary user too; the run
    // then keeps the test process's own user.
    identity_ = Identity::unprivileged;
    if (geteuid() != 0) {
        return;
    }
    const std::optional<Credentials> nobody = nobody_credentials();
    if (!nobody) {
        // GTEST_SKIP returns from this function alone, so the calling test has to look for the
        // skip itself before it goes on.
        GTEST_SKIP() << "as root the program runs as the user nobody, and there is none";
    }
    // The tree is handed over first because the check of work() below asks for rights that nobody
    // gets by owning it.
    hand_tree_to_unprivileged_user();
    if (const std::string blocked = first_unreachable(*nobody, FILEWARD_PROGRAM, X_OK);
        !blocked.empty()) {
        GTEST_SKIP() << "the user nobody cannot reach " << blocked << " on the way to "
                     << FILEWARD_PROGRAM << "; the modes of the repository are left as they are";
    }
    if (const std::string blocked = first_unreachable(*nobody, work(), R_OK | W_OK | X_OK);
        !blocked.empty()) {
        GTEST_SKIP() << "the user nobody cannot reach " << blocked << " on the way to the test's "
                     << "tree " << env.tree().path() << " (see TMPDIR)";
    }
}

// Files the test made since the last start are the test process's own: each start hands the
// whole tree over again, links themselves rather than their targets.
void FilewardTest::hand_tree_to_unprivileged_user() {
    const std::optional<Credentials> nobody = geteuid() == 0 ? nobody_credentials() : std::nullopt;
    if (!nobody) {
        return;
    }
    auto hand = [&](const std::filesystem::path& path) {
        if (lchown(path.c_str(), nobody->uid, nobody->gid) != 0) {
            ADD_FAILURE() << "could not hand " << path << " to the user nobody";
        }
    };
    // The iterator below yields what is inside the tree but not its top directory, which is handed
    // over here.
    hand(env.tree().path());
    std::error_code error;
    // By default the iterator does not descend into linked directories, so nothing outside the
    // tree changes its owner. An error ends the loop and is reported after it.
    for (std::filesystem::recursive_directory_iterator entry(env.tree().path(), error), end;
         !error && entry != end; entry.increment(error)) {
        hand(entry->path());
    }
    if (error) {
        ADD_FAILURE() << "could not walk " << env.tree().path() << ": " << error.message();
    }
}

bool FilewardTest::make_long_file(const std::string& name) {
    const int file = open(drive_c(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    EXPECT_GE(file, 0) << name;
    // The shift is made in off_t, since 1 << 40 would overflow an int. The file grows to
    // 1,099,511,627,776 bytes without any data being written.
    const int grown = ftruncate(file, off_t{1} << 40);
    // Kept at once, because close may overwrite errno.
    const int error = errno;
    close(file);
    // These two errors mean that the size is beyond what the file system takes. Any other error
    // fails the test below, and the function still returns true.
    if (grown != 0 && (error == EFBIG || error == EINVAL)) {
        return false;
    }
    EXPECT_EQ(grown, 0) << std::strerror(error);
    return true;
}

bool FilewardTest::wait_for_path(FilewardRun& program, const std::string& path) {
    const auto deadline = guard_deadline();
    std::error_code ignored;
    while (!std::filesystem::exists(path, ignored) && !program.ended() && Clock::now() < deadline) {
        pause_briefly();
    }
    // The last look counts a path that appeared just before the program ended or the guard ran
    // out.
    return std::filesystem::exists(path, ignored);
}

void FilewardTest::settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace e2e
