// SPDX-License-Identifier: MIT
// Checking, making and replacing the program's own files (rules in safe_file.h).
#include "platform/kernel/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/kernel/fd_io.h"

namespace {

// Judges whether a path names a file this process may treat as its own, and builds opening,
// replacing and clean-up on that judgement. Each look, by name or by descriptor, ends in an
// OwnFileCheck whose state decides what happens next. A replacement is written to a temporary in
// the target's directory, synced and renamed over the target; temporaries left behind are
// recognised by the same stem rule that named them.
constexpr std::string_view temporary_suffix = ".XXXXXX";  // mkostemp's random part

// The first test that fits names the state, so another user's file that also has too many names is
// reported as other_names. With links at 1, a link count of 2 is refused and a count of 1 passes.
OwnFileCheck judged(const struct stat& status, nlink_t links) {
    OwnFileCheck check;
    check.owner = status.st_uid;
    check.device = status.st_dev;
    check.inode = status.st_ino;
    check.names = status.st_nlink;
    if (S_ISLNK(status.st_mode)) {
        check.state = OwnFile::is_link;
    } else if (!S_ISREG(status.st_mode)) {
        check.state = OwnFile::not_regular;
    } else if (status.st_nlink > links) {
        check.state = OwnFile::other_names;
    } else if (status.st_uid != geteuid()) {
        check.state = OwnFile::other_owner;
    } else {
        check.state = OwnFile::usable;
    }
    return check;
}

// Only ENOENT counts as missing, which replace_own_file answers by creating the file; EACCES or
// ENOTDIR becomes unopenable and keeps its errno for the refusal text.
OwnFileCheck failed_look(int error) {
    OwnFileCheck check;
    check.state = error == ENOENT ? OwnFile::missing : OwnFile::unopenable;
    check.error = error;
    return check;
}

std::string_view name_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name part of a temporary of target, without its random part: the target's name, cut so
// that the name with the random part stays within NAME_MAX.
std::string_view temporary_stem(std::string_view target_name) {
    // With NAME_MAX at 255 and a suffix of 7 bytes, the stem keeps at most 248 bytes; drives.ini
    // stays whole.
    return target_name.substr(0, std::min(target_name.size(), NAME_MAX - temporary_suffix.size()));
}

struct CloseDirectory {
    void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool own_file_refused(const OwnFileCheck& check) {
    return check.state != OwnFile::missing && check.state != OwnFile::usable;
}

std::string own_file_refusal(std::string_view name, const OwnFileCheck& check) {
    std::string line(name);
    switch (check.state) {
        case OwnFile::missing:
        case OwnFile::usable:
            return {};
        case OwnFile::is_link:
            return line + " " + own_file_is_link_text;
        case OwnFile::other_names:
            return line + " " + own_file_other_names_text;
        case OwnFile::other_owner:
            return line + " " + own_file_other_owner_text + std::to_string(check.owner);
        case OwnFile::not_regular:
            return line + " " + own_file_not_regular_text;
        case OwnFile::unopenable:
            return line + " " + own_file_unopenable_text + std::strerror(check.error);
    }
    return {};
}

OwnFileCheck check_own_file(const std::string& name, nlink_t links) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) {
        return failed_look(errno);
    }
    return judged(status, links);
}

int open_own_file(const std::string& name, int flags, OwnFileCheck* check, nlink_t links) {
    const int fd = open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP is a link, ENXIO a FIFO without a reader, EISDIR a directory: the name says which.
        const int error = errno;
        *check = check_own_file(name, links);
        // The second look found nothing wrong, or no file, so it does not explain the failure; the
        // errno of the open does, such as EACCES on a regular file of this user.
        if (check->state == OwnFile::usable || check->state == OwnFile::missing) {
            *check = failed_look(error);
        }
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        *check = failed_look(errno);
        close(fd);
        return -1;
    }
    *check = judged(status, links);
    // O_NONBLOCK was needed only so that the open could not wait on a FIFO; once the file is
    // judged usable, the flag is cleared and the caller gets an ordinary blocking descriptor.
    const int status_flags = fcntl(fd, F_GETFL);
    if (check->state != OwnFile::usable || status_flags < 0 ||
        fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
        if (check->state == OwnFile::usable) {
            *check = failed_look(errno);
        }
        close(fd);
        return -1;
    }
    return fd;
}

int create_temporary_beside(const std::string& target, std::string* name) {
    const std::string_view target_name = name_of(target);
    // Keeps the directory part with its slash, so conf/drives.ini gives conf/drives.ini.XXXXXX and
    // the later rename stays within one directory.
    std::string pattern = target.substr(0, target.size() - target_name.size());
    pattern += temporary_stem(target_name);
    pattern += temporary_suffix;
    // mkostemp opens with O_CREAT | O_EXCL and mode 0600, trying random names until one is new.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        *name = std::move(pattern);
    }
    return fd;
}

bool is_temporary_of(std::string_view target_name, std::string_view name) {
    const std::string_view stem = temporary_stem(target_name);
    // For drives.ini the name must be 17 bytes long: the stem's 10, a dot and 6 letters or digits.
    // drives.ini.a1B2c3 fits, drives.ini.old does not.
    if (name.size() != stem.size() + temporary_suffix.size() || !name.starts_with(stem) ||
        name[stem.size()] != '.') {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void remove_left_temporaries(const std::string& target, nlink_t links) {
    const std::string directory = directory_of(target);
    const std::string_view target_name = name_of(target);
    const std::unique_ptr<DIR, CloseDirectory> listing(opendir(directory.c_str()));
    if (!listing) {
        return;
    }
    while (const dirent* entry = readdir(listing.get())) {
        if (!is_temporary_of(target_name, entry->d_name)) {
            continue;
        }
        const std::string name = directory + "/" + entry->d_name;
        if (check_own_file(name, links).state == OwnFile::usable) {
            unlink(name.c_str());
        }
    }
}

mode_t creation_mode(mode_t requested) {
    // Read from /proc/self/status, because umask() reads the mask only by replacing it, which
    // races with other threads that create files; the replacing read is the fallback where /proc
    // has no Umask line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            // strtoul skips the blanks after the label and reads octal: a mask of 0022 turns a
            // requested 0666 into 0644.
            const auto mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            return requested & ~mask;
        }
    }
    const mode_t mask = umask(022);
    umask(mask);
    return requested & ~mask;
}

Replaced replace_own_file(const std::string& target, std::string_view text, mode_t mode,
                          bool append) {
    Replaced result;
    // Appending writes straight into an existing usable file and leaves its mode alone. When the
    // target is missing, control goes on to the temporary below, so the first append creates the
    // file with mode.
    if (append) {
        const int fd = open_own_file(target, O_WRONLY | O_APPEND, &result.target);
        if (fd >= 0) {
            result.opened = true;
            const bool written = write_all(fd, text) && fsync(fd) == 0;
            result.done = close(fd) == 0 && written;
            if (!result.done) {
                result.failure = target + " could not be written: " + std::strerror(errno);
            }
            return result;
        }
    } else {
        result.target = check_own_file(target);
    }
    if (own_file_refused(result.target)) {
        result.failure = own_file_refusal(target, result.target);
        return result;
    }
    std::string temporary;
    const int fd = create_temporary_beside(target, &temporary);
    if (fd < 0) {
        result.failure =
            "a new file could not be made beside " + target + ": " + std::strerror(errno);
        return result;
    }
    result.opened = true;
    // mkostemp made the file 0600, so the wanted mode is set on the descriptor, where the umask
    // has no say. The sync comes before the rename so that after a crash the target's name does
    // not lead to text that never reached the disk.
    const bool written = fchmod(fd, mode) == 0 && write_all(fd, text) && fsync(fd) == 0;
    const int error = errno;
    // close stands first so that the descriptor is closed on every path; the rename is reached
    // only when writing and closing both succeeded. With written false the saved errno is
    // reported, since close may have changed it; otherwise errno comes from close or rename.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), target.c_str()) != 0) {
        result.failure =
            target + " could not be written: " + std::strerror(written ? errno : error);
        unlink(temporary.c_str());
        return result;
    }
    sync_directory(directory_of(target));
    result.done = true;
    return result;
}
