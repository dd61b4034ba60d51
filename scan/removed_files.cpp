// SPDX-License-Identifier: MIT
// The removed files of a scan thread (see removed_files.h).
#include "scan/removed_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "platform/kernel/dos.h"
#include "platform/kernel/name_match.h"
#include "scan/index_directory.h"
#include "scan/scan_lines.h"
#include "scan/scan_results.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/shown_name.h"

namespace {

// True when name is not in the open directory at all, or is a directory there: the file is gone.
bool gone_from(int directory, const std::string& name) {
    struct stat status {};
    if (fstatat(directory, host_name_of(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    return S_ISDIR(status.st_mode);
}

// True when name is not in the open directory at all: a subdirectory that is gone with
// everything in it. A name that is there as anything (a directory the walk enters or not, a link,
// a file) is not gone.
bool absent_from(int directory, const std::string& name) {
    struct stat status {};
    return fstatat(directory, host_name_of(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
}

// True when a name of the walk's scope: it matches pattern, and it and every directory between
// it and the listed directory are not hidden unless the walk takes hidden names.
bool in_scope(const std::string& below, const std::string& name, const std::string& pattern,
              bool hidden) {
    if (!name_matches(pattern, name)) {
        return false;
    }
    return hidden || (!name.starts_with('.') && below.find("\\.") == std::string::npos);
}

// Adds to removed every entry in scope below the subdirectory sub of dir, which is gone.
void add_entries_below(const std::string& dir, const std::string& sub, const std::string& pattern,
                       bool hidden, std::vector<RemovedFile>& removed) {
    std::vector<IndexEntryPlace> entries;
    {
        std::lock_guard<std::mutex> lock(index_lock);
        if (!index_entries_below(dir + "\\" + sub, entries)) {
            return;
        }
    }
    for (IndexEntryPlace& entry : entries) {
        if (in_scope(entry.dir.substr(dir.size()), entry.name, pattern, hidden)) {
            removed.push_back(RemovedFile{std::move(entry.dir), std::move(entry.name)});
        }
    }
}

}  // namespace

void find_removed_files(int directory, const std::string& dir, const std::string& pattern,
                        bool hidden, const std::vector<std::string>& listed,
                        std::vector<RemovedFile>& removed) {
    std::vector<std::string> names;
    std::vector<std::string> subdirectories;
    {
        std::lock_guard<std::mutex> lock(index_lock);
        if (!index_names_in(dir, names, &subdirectories)) {
            return;
        }
    }
    for (const std::string& sub : subdirectories) {
        if ((hidden || !sub.starts_with('.')) && absent_from(directory, sub)) {
            add_entries_below(dir, sub, pattern, hidden, removed);
        }
    }
    std::unordered_set<std::string_view> found;
    for (const std::string& name : names) {
        if ((!hidden && name.starts_with('.')) || !name_matches(pattern, name)) {
            continue;
        }
        if (found.empty()) {
            found.reserve(listed.size());
            found.insert(listed.begin(), listed.end());
        }
        if (!found.contains(name) && gone_from(directory, name)) {
            removed.push_back(RemovedFile{dir, name});
        }
    }
}

void report_removed_files(const std::vector<RemovedFile>& removed, bool replace,
                          ScanOutput& output) {
    for (const RemovedFile& file : removed) {
        const std::string full_path = file.dir + "\\" + file.name;
        int32_t stored_crc = no_crc;
        RemovedCheck check = REMOVED_GONE;
        {
            std::lock_guard<std::mutex> lock(index_lock);
            check = index_check_removed(full_path, replace, &stored_crc);
        }
        if (check == REMOVED_GONE) {
            continue;
        }
        ++scan_tally.removed;
        std::string host_path;
        host_path_of(full_path.c_str(), &host_path);
        const std::string shown_dir = shown_name(file.dir);
        output.result(
            removed_result(removed_file_lines(file.name, full_path, check == REMOVED_DELETED),
                           shown_dir, host_path, full_path, stored_crc, false));
        if (check == REMOVED_DELETE_FAILED) {
            ++scan_tally.failures;
            output.result(
                removed_result(check_result_lines(CHECK_DELETE_FAILED, file.name, full_path),
                               shown_dir, host_path, full_path, stored_crc, true));
        }
    }
}
