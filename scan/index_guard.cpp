// SPDX-License-Identifier: MIT
// The checks of the index's files (rules in index_guard.h).
#include "scan/index_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "scan/index_adapter.h"
#include "scan/index_digest.h"
#include "scan/scan_texts.h"
#include "scan/shown_name.h"

namespace {

std::string with_user(const std::string& shown, const char* format, uid_t user) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(user));
    return shown + text;
}

// True when someone other than the effective user could change the directory's entries.
bool others_can_write(const struct stat& directory) {
    const uid_t user = geteuid();
    if (directory.st_uid != user && directory.st_uid != 0) {
        return true;
    }
    if ((directory.st_mode & S_IWOTH) != 0) {
        return true;
    }
    return (directory.st_mode & S_IWGRP) != 0 && !(user == 0 && directory.st_gid == 0);
}

// The other name of the pair that may share one file: the last good copy for the index, the
// index for the last good copy; empty for every other name.
const std::string* pair_of(const IndexFiles& files, const std::string& name) {
    if (name == files.index) {
        return &files.backup;
    }
    return name == files.backup ? &files.index : nullptr;
}

// A usable check of name with two names stays usable only when its other name is its pair.
void allow_pair_only(const IndexFiles& files, const std::string& name, OwnFileCheck& check) {
    if (check.state != OwnFile::usable || check.names < 2) {
        return;
    }
    const std::string* pair = pair_of(files, name);
    struct stat other {};
    if (pair == nullptr || lstat(pair->c_str(), &other) != 0 || !S_ISREG(other.st_mode) ||
        other.st_dev != check.device || other.st_ino != check.inode) {
        check.state = OwnFile::other_names;
    }
}

nlink_t names_allowed(const IndexFiles& files, const std::string& name) {
    return pair_of(files, name) != nullptr ? 2 : 1;
}

}  // namespace

std::string linked_index_refusal(const std::string& shown) {
    struct stat link {};
    if (lstat(index_file_name, &link) != 0 || !S_ISLNK(link.st_mode)) {
        return {};
    }
    if (link.st_uid != geteuid()) {
        return with_user(shown, index_link_of_other_user_text, link.st_uid);
    }
    struct stat directory {};
    if (stat(".", &directory) != 0 || others_can_write(directory)) {
        return shown + index_link_in_open_directory_text;
    }
    struct stat target {};
    if (stat(index_file_name, &target) != 0) {
        return {};  // a link that leads nowhere yet: the first scan makes the index there
    }
    // A link to what is not a regular file is refused by the open, as that file itself is.
    if (S_ISREG(target.st_mode) && target.st_uid != geteuid()) {
        return with_user(shown, index_link_to_other_user_text, target.st_uid);
    }
    return {};
}

OwnFileCheck check_index_file(const IndexFiles& files, const std::string& name) {
    OwnFileCheck check = check_own_file(name, names_allowed(files, name));
    allow_pair_only(files, name, check);
    return check;
}

int open_index_file(const IndexFiles& files, const std::string& name, OwnFileCheck* check) {
    int fd = open_own_file(name, O_RDONLY, check, names_allowed(files, name));
    allow_pair_only(files, name, *check);
    if (fd >= 0 && check->state != OwnFile::usable) {
        close(fd);
        fd = -1;
    }
    return fd;
}

std::string index_files_refusal(const IndexFiles& files) {
    for (const std::string& name :
         {files.work, files.backup, digest_file_of(files.index), digest_file_of(files.backup)}) {
        const OwnFileCheck check = check_index_file(files, name);
        if (own_file_refused(check)) {
            return own_file_refusal(shown_name(name), check);
        }
    }
    return {};
}
