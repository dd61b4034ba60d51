// SPDX-License-Identifier: MIT
// The program's own files that a scan leaves out (see skipped_files.h).
#include "scan/skipped_files.h"

#include <sys/stat.h>

#include "platform/kernel/safe_file.h"

namespace {

// Records the identity of the program's own files once, then answers for each listed name whether
// it is one of them. skipped_files_of stats its paths and keeps device and inode beside the last
// path component, and is_skipped_file compares the name first and the identity second. A family
// entry holds its directory's identity, so both functions stat the directory for it instead of a
// file.
bool stat_of(const std::string& path, struct stat& status) {
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

std::string name_of(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

bool same_file(const struct stat& status, const SkippedFile& entry) {
    return status.st_dev == entry.device && status.st_ino == entry.inode;
}

}  // namespace

SkippedFiles skipped_files_of(const std::vector<std::string>& files,
                              const std::vector<std::string>& families) {
    SkippedFiles skipped;
    struct stat status {};
    for (const std::string& file : files) {
        if (stat_of(file, status) && S_ISREG(status.st_mode)) {
            skipped.push_back({name_of(file), false, status.st_dev, status.st_ino});
        }
    }
    for (const std::string& family : families) {
        // A family path ending in a slash has an empty prefix, which every name starts with, so it
        // gets no entry.
        if (!name_of(family).empty() && stat_of(directory_of(family), status)) {
            skipped.push_back({name_of(family), true, status.st_dev, status.st_ino});
        }
    }
    return skipped;
}

bool is_skipped_file(const SkippedFiles& skipped, std::string_view name,
                     const std::string& host_path) {
    for (const SkippedFile& entry : skipped) {
        const bool named = entry.prefix ? name.starts_with(entry.name) : name == entry.name;
        if (!named) {
            continue;
        }
        struct stat status {};
        const std::string& path = entry.prefix ? directory_of(host_path) : host_path;
        // A failed stat or another identity does not end the search, as a later entry may match
        // the same name.
        if (stat_of(path, status) && same_file(status, entry)) {
            return true;
        }
    }
    return false;
}
