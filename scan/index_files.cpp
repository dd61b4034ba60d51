// SPDX-License-Identifier: MIT
// The files of the index (see index_files.h).
#include "scan/index_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/kernel/safe_file.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_digest.h"
#include "scan/index_guard.h"
#include "scan/shown_name.h"

namespace fs = std::filesystem;

namespace {

constexpr int longest_link_chain = 40;  // as the kernel's own limit on links in a path

// The path name leads to, its links followed one by one (a dangling link gives the path it names;
// a loop or an unreadable link stops at the last name reached).
fs::path resolved(const fs::path& name) {
    std::error_code error;
    fs::path path = fs::absolute(name, error);
    for (int step = 0; step < longest_link_chain && fs::is_symlink(path, error); ++step) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

void sync_directory(const fs::path& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

// A damaged copy's place in time: when it was kept (its modification time, which
// keep_damaged_index sets), then its name for copies of one instant.
struct DamagedCopy {
    std::string name;
    struct timespec kept {};
    bool operator<(const DamagedCopy& other) const {
        if (kept.tv_sec != other.kept.tv_sec) {
            return kept.tv_sec < other.kept.tv_sec;
        }
        return kept.tv_nsec != other.kept.tv_nsec ? kept.tv_nsec < other.kept.tv_nsec
                                                  : name < other.name;
    }
};

// The names beside index that start as damaged copies do.
std::vector<std::string> damaged_names(const fs::path& index) {
    const std::string prefix = index.filename().string() + index_damaged_prefix;
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(index.parent_path(), error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// The damaged copies beside index that are the user's own files, kept first to kept last.
// Anything else under such a name is no copy of this program's and is never removed.
std::vector<DamagedCopy> damaged_copies(const fs::path& index) {
    std::vector<DamagedCopy> copies;
    for (std::string& name : damaged_names(index)) {
        const std::string path = (index.parent_path() / name).string();
        struct stat status {};
        if (check_own_file(path).state == OwnFile::usable && lstat(path.c_str(), &status) == 0) {
            copies.push_back({std::move(name), status.st_mtim});
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Removes the copies kept first until kept_damaged_copies are left.
void prune_damaged_copies(const fs::path& index) {
    const std::vector<DamagedCopy> copies = damaged_copies(index);
    std::error_code error;
    for (size_t i = 0; i + kept_damaged_copies < copies.size(); ++i) {
        fs::remove(index.parent_path() / copies[i].name, error);
    }
}

// Renames from to the new name to, never replacing a name that exists. False when to exists
// (errno EEXIST) or the rename failed.
bool rename_to_new_name(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without RENAME_NOREPLACE: a second name, then the first removed.
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    unlink(from.c_str());
    return true;
}

// A new name beside target that no file has, made as a second name of from: its name, or empty.
std::string link_under_temporary_name(const std::string& from, const std::string& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name;
        const int fd = create_temporary_beside(target, &name);
        if (fd < 0) {
            return {};
        }
        close(fd);
        // The placeholder reserved a name nobody else can have; the link needs it free again.
        unlink(name.c_str());
        if (link(from.c_str(), name.c_str()) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

// Makes backup a second name of index (replacing an older backup in one step); a file system
// without hard links gets a copy instead. A backup that already is the index (a commit killed
// between its renames) stays as it is.
bool renew_backup(const IndexFiles& files) {
    struct stat index {};
    struct stat backup {};
    if (lstat(files.index.c_str(), &index) == 0 && lstat(files.backup.c_str(), &backup) == 0 &&
        index.st_dev == backup.st_dev && index.st_ino == backup.st_ino) {
        return true;
    }
    if (own_file_refused(check_own_file(files.backup))) {
        return false;
    }
    const std::string temporary = link_under_temporary_name(files.index, files.backup);
    if (!temporary.empty()) {
        if (std::rename(temporary.c_str(), files.backup.c_str()) == 0) {
            return true;
        }
        unlink(temporary.c_str());
        return false;
    }
    OwnFileCheck check;
    const int fd = open_own_file(files.index, O_RDONLY, &check, 2);
    if (fd < 0) {
        return false;
    }
    const bool copied = copy_file_atomically(fd, files.backup);
    close(fd);
    return copied;
}

}  // namespace

IndexFiles index_files() {
    const std::string index = resolved(index_file_name).string();
    return {index, index + index_work_suffix, index + index_backup_suffix,
            index + index_lock_suffix, linked_index_refusal(shown_name(index_file_name))};
}

bool keep_damaged_index(const std::string& index, int fd) {
    const std::string base = index + index_damaged_prefix + utc_stamp();
    std::string name = base;
    for (unsigned long n = 2; !rename_to_new_name(index, name); ++n) {
        if (errno != EEXIST) {
            return false;
        }
        name = base + "-" + std::to_string(n);
    }
    // The time of keeping, which orders the copies whatever their names say.
    futimens(fd, nullptr);
    prune_damaged_copies(fs::path(index));
    return true;
}

void remove_left_index_temporaries(const IndexFiles& files) {
    for (const std::string& name :
         {files.index, files.work, digest_file_of(files.index), digest_file_of(files.backup)}) {
        remove_left_temporaries(name);
    }
    // The last good copy's temporary is a second name of the index (renew_backup) when a commit
    // was killed between its link and its rename: removing that name leaves the index whole.
    remove_left_temporaries(files.backup, 2);
}

Commit commit_index(const IndexFiles& files) {
    const bool had_baseline = regular_file_exists(files.index);
    // The digest files first accept both the files as they are and as they become (index_digest.h).
    IndexCommitDigests digests;
    if (!write_pending_index_digests(files, had_baseline, digests)) {
        return Commit::failed;
    }
    const bool backed_up = !had_baseline || renew_backup(files);
    if (std::rename(files.work.c_str(), files.index.c_str()) != 0) {
        return Commit::failed;
    }
    sync_directory(fs::path(files.index).parent_path());
    write_committed_index_digests(files, digests, backed_up);
    return backed_up ? Commit::done : Commit::no_backup;
}

IndexWriterLock::~IndexWriterLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

IndexWriterLock::Result IndexWriterLock::acquire() {
    if (fd_ >= 0) {
        return held;
    }
    refusal_.clear();
    const IndexFiles files = index_files();
    struct stat status {};
    if (stat(files.index.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return held;  // no index can live there: nothing to guard, and nothing made beside it
    }
    const std::string& lock = files.lock;
    OwnFileCheck check;
    int fd = open_own_file(lock, O_RDWR, &check);
    if (fd < 0 && check.state == OwnFile::missing) {
        fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            fd = open_own_file(lock, O_RDWR, &check);  // another program made it meanwhile
        }
    }
    if (fd < 0) {
        if (own_file_refused(check) && check.state != OwnFile::unopenable) {
            refusal_ = own_file_refusal(shown_name(lock), check);
            return refused;
        }
        return held;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool elsewhere = errno == EWOULDBLOCK;
        close(fd);
        return elsewhere ? held_elsewhere : held;
    }
    fd_ = fd;
    return held;
}
