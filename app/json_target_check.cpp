// SPDX-License-Identifier: MIT
// Refusing a JSON report or metrics target that is one of the program's own files (see
// json_target_check.h).
#include "app/json_target_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "app/settings.h"
#include "app/shell_texts.h"
#include "platform/kernel/safe_file.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_files.h"
#include "scan/shown_name.h"

namespace fs = std::filesystem;

namespace {

// The path with its directory's links resolved, the last name kept as it is: two names of one
// directory entry compare equal, a link and the file it leads to do not.
fs::path entry_path(const fs::path& name) {
    std::error_code error;
    const fs::path absolute = fs::absolute(name, error);
    const fs::path directory = fs::weakly_canonical(absolute.parent_path(), error);
    return error ? absolute.lexically_normal() : directory / absolute.filename();
}

bool same_file(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when name is one of the files written beside index: the index, its work copy, last good
// copy and lock, a damaged copy, or a temporary file of one of them.
bool is_index_file(const fs::path& name, const fs::path& index) {
    if (name.parent_path() != index.parent_path()) {
        return false;
    }
    const std::string base = index.filename().string();
    const std::string entry = name.filename().string();
    if (entry.starts_with(base + index_damaged_prefix)) {
        return true;
    }
    for (const char* suffix : {"", index_work_suffix, index_backup_suffix, index_lock_suffix}) {
        if (entry == base + suffix || is_temporary_of(base + suffix, entry)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_own_file_target(const std::string& target) {
    const fs::path entry = entry_path(target);
    const IndexFiles files = index_files();
    const fs::path report = entry_path(settings.report_file);
    bool own = entry == report || same_file(entry, report);
    for (const fs::path& index : {entry_path(index_file_name), entry_path(files.index)}) {
        own = own || same_file(entry, index) || is_index_file(entry, index);
    }
    return own;
}

std::string json_target_refusal(const std::string& target) {
    if (target.empty() || target == "-") {
        return {};
    }
    return is_own_file_target(target)
               ? json_report_subject + shown_name(target) + json_target_own_file_text
               : std::string();
}
