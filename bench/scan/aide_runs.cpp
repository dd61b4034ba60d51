// SPDX-License-Identifier: MIT
// AIDE runs for bench_scan (aide_runs.h).
#include "aide_runs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

namespace {

// The kernel's I/O priority interface (linux/ioprio.h), as the scan threads use it.
constexpr int ioprio_who_process = 1;
constexpr int ioprio_class_idle = 3;
// The class sits above 13 bits of priority data: 3 << 13 = 24576 is the idle class with data 0.
constexpr int ioprio_class_shift = 13;

// AIDE's exit codes from 14 on are errors; below, bits of what changed.
constexpr int aide_first_error = 14;

// The text, with every character that a regular expression treats specially escaped.
std::string regex_quoted(const std::string& text) {
    std::string quoted;
    for (const char c : text) {
        // The set includes the backslash itself. "/tmp/a.b" becomes "/tmp/a\.b".
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted;
}

// The command goes through the shell, so it may hold redirections. The result is empty when the
// shell cannot be started.
std::string output_of(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

int64_t entries_in(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("Number of entries:");
        if (at != std::string::npos) {
            // 18 is the length of "Number of entries:"; strtoll skips the blanks before the
            // number.
            return std::strtoll(line.c_str() + at + 18, nullptr, 10);
        }
    }
    // No such line, or no readable log.
    return -1;
}

}  // namespace

std::string Aide::program() {
    for (const char* path : {"/usr/bin/aide", "/usr/sbin/aide"}) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// dir must already exist. init() has to come before check(), which reads the aide.db that init()
// puts in place.
Aide::Aide(const std::string& program, const fs::path& dir, const fs::path& root,
           const std::string& name_regex)
    : program_(program), dir_(dir) {
    const std::string banner = output_of(program_ + " --version 2>&1");
    version_ = banner.substr(0, banner.find('\n'));
    // "AIDE MAJOR.MINOR...": --workers came with 0.18.
    const std::string_view prefix = "AIDE ";
    if (version_.starts_with(prefix)) {
        char* end = nullptr;
        const long major = std::strtol(version_.c_str() + prefix.size(), &end, 10);
        if (*end == '.') {
            // "AIDE 0.18.8" gives major 0 and minor 18, so true; "AIDE 0.17.4" gives false; any
            // major above 0 gives true.
            takes_workers_ = major > 0 || std::strtol(end + 1, nullptr, 10) >= 18;
        }
    }
    const std::string base = regex_quoted(root.string());
    // The temporary stream closes the file at the end of this statement, before a run can read it.
    // The "!" rule leaves out paths with a component below root that starts with a dot; the last
    // takes regular files (f) whose name matches name_regex, which is inserted unquoted as a
    // regular expression.
    std::ofstream(dir_ / "aide.conf")
        << "database_in=file:" << (dir_ / "aide.db").string() << "\n"
        << "database_out=file:" << (dir_ / "aide.db.new").string() << "\n"
        << "gzip_dbout=no\n"
        << "database_attrs=E\n"
        << "report_url=stdout\n"
        << "Crc = crc32\n"
        << "!" << base << "/(.*/)?\\.\n"
        << base << "/(.*/)?" << name_regex << "$ f Crc\n";
}

AideRun Aide::init(int workers) const {
    AideRun result = run("--init", workers);
    std::error_code error;
    // AIDE writes aide.db.new but compares against aide.db. The rename falls outside the measured
    // time, and its failure clears ok.
    fs::rename(dir_ / "aide.db.new", dir_ / "aide.db", error);
    result.ok = result.ok && !error;
    return result;
}

AideRun Aide::check(int workers) const {
    return run("--check", workers);
}

AideRun Aide::run(const char* command, int workers) const {
    std::vector<std::string> words = {program_, "--config=" + (dir_ / "aide.conf").string(),
                                      command};
    if (takes_workers_) {
        words.push_back("--workers=" + std::to_string(workers));
    }
    // argv points into the strings of words, so words must not change from here on. Both are built
    // before the fork, leaving the child nothing to allocate.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const fs::path log = dir_ / "aide.log";
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // SCHED_IDLE requires priority 0. The child lowers only itself, and both settings survive
        // execv, so AIDE runs under them.
        const sched_param parameters{};
        sched_setscheduler(0, SCHED_IDLE, &parameters);
        syscall(SYS_ioprio_set, ioprio_who_process, 0, ioprio_class_idle << ioprio_class_shift);
        // O_TRUNC drops the previous run's report, so entries_in cannot pick up its count. The
        // dup2 copies do not inherit O_CLOEXEC and stay open in AIDE.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 is above aide_first_error, so ok becomes false.
        _exit(127);
    }
    int status = 0;
    // When fork fails, child is -1 and nothing is waited for.
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    AideRun result;
    result.seconds = seconds.count();
    // An exit code of 5 (differences found) is still ok; 14 or more, or death by a signal, is not.
    result.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) < aide_first_error;
    result.entries = entries_in(log);
    return result;
}

}  // namespace bench
