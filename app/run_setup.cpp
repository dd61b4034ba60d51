// SPDX-License-Identifier: MIT
// The set-up of one run from its command line (see run_setup.h).
#include "app/run_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cli/journal.h"
#include "app/package_acceptance.h"
#include "app/package_facts.h"
#include "app/progress_display.h"
#include "app/run_options.h"
#include "app/scan_metrics.h"
#include "app/scan_outputs.h"
#include "app/shell_texts.h"
#include "app/user_data_move.h"
#include "app/working_directory_check.h"
#include "platform/kernel/drive_map.h"
#include "scan/shown_name.h"

namespace {

// Makes directory and the missing directories above it, each with mode 0700 (the index and the
// report tell what a machine holds). True when directory is a directory at the end.
bool make_private_directory(const std::string& directory) {
    struct stat status {};
    if (::stat(directory.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode);
    }
    const size_t slash = directory.rfind('/');
    if (slash != std::string::npos && slash > 0 &&
        !make_private_directory(directory.substr(0, slash))) {
        return false;
    }
    return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

bool enter_directory(const std::string& directory, bool create, std::string* why) {
    if (directory.empty()) {
        *why = "the user data directory cannot be found: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    if ((create && !make_private_directory(directory)) || ::chdir(directory.c_str()) != 0) {
        *why = "cannot work in " + shown_name(directory) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// $HOME without its trailing slashes; empty when it is unset or not absolute.
std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return {};
    }
    std::string directory = home;
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

DriveMap drive_map_of(const CommandLine& line) {
    DriveMap map;
    for (const auto& [letter, directory] : line.drives) {
        map.roots[static_cast<size_t>(letter - 'A')] = directory;
    }
    return map;
}

}  // namespace

std::string user_data_directory() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') {
        return std::string(data_home) + "/fileward";
    }
    const std::string home = home_directory();
    return home.empty() ? home : home + "/.local/share/fileward";
}

bool set_up_run(const CommandLine& line, std::string* why) {
    if (line.user_data && !enter_directory(user_data_directory(), true, why)) {
        return false;
    }
    if (!line.directory.empty() && !enter_directory(line.directory, false, why)) {
        return false;
    }
    if (!working_directory_allowed(why)) {
        return false;
    }
    // Only a run that works in the user data directory takes the home directory's files there.
    plan_home_files_move(line.user_data && line.directory.empty() ? home_directory() : "");
    if (line.drives_given) {
        drive_map_replace(drive_map_of(line));
    }
    run_options = line;
    const bool error_is_journal = stderr_is_journal(std::getenv("JOURNAL_STREAM"), STDERR_FILENO);
    bool journal = error_is_journal;
    // Asked for where no journal runs, findings are not sent: said once, and the run goes on.
    if (line.journal) {
        const int error = journal_socket_error(journal_socket_path);
        journal = journal || error == 0;
        if (error != 0) {
            std::fprintf(stderr, "fileward: %s%s: %s)\n", no_journal_text, journal_socket_path,
                         std::strerror(error));
        }
    }
    configure_scan_outputs(line.json, journal);
    configure_scan_metrics(line.metrics);
    const ProgressWish wish = line.progress      ? ProgressWish::on
                              : line.no_progress ? ProgressWish::off
                                                 : ProgressWish::automatic;
    set_progress_mode(
        progress_mode(line.scan, line.quiet, wish, ::isatty(STDERR_FILENO) != 0, error_is_journal));
    configure_package_facts(dpkg_admin_dir_of(line.dpkg_admin_dir, std::getenv("DPKG_ADMINDIR")),
                            !line.dpkg_admin_dir.empty());
    configure_package_acceptance(line.accept_packaged);
    return true;
}
