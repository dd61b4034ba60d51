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

#include "scan/index_adapter.h"
#include "scan/index_backup.h"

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

// A damaged copy's place in time: its stamp, then the "-N" of copies made in the same second (the
// first of a second has none: number 0, which stands for 1).
struct DamagedCopy {
    std::string name;
    std::string stamp;
    unsigned long number = 0;
    bool operator<(const DamagedCopy& other) const {
        return stamp != other.stamp ? stamp < other.stamp : number < other.number;
    }
};

// The damaged copies beside index, oldest first.
std::vector<DamagedCopy> damaged_copies(const fs::path& index) {
    const std::string prefix = index.filename().string() + index_damaged_prefix;
    constexpr size_t stamp_length = 15;  // YYYYMMDD-HHMMSS
    std::vector<DamagedCopy> copies;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(index.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        DamagedCopy copy{name, name.substr(prefix.size(), stamp_length)};
        const size_t number_at = prefix.size() + stamp_length + 1;
        if (name.size() > number_at) {
            copy.number = std::strtoul(name.c_str() + number_at, nullptr, 10);
        }
        copies.push_back(std::move(copy));
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Removes the oldest damaged copies of index until kept_damaged_copies are left.
void prune_damaged_copies(const fs::path& index) {
    const std::vector<DamagedCopy> copies = damaged_copies(index);
    std::error_code error;
    for (size_t i = 0; i + kept_damaged_copies < copies.size(); ++i) {
        fs::remove(index.parent_path() / copies[i].name, error);
    }
}

// Makes backup a second name of index (replacing an older backup in one step); a file system
// without hard links gets a copy instead.
bool renew_backup(const std::string& index, const std::string& backup) {
    const std::string temporary = backup + ".tmp";
    unlink(temporary.c_str());
    if (link(index.c_str(), temporary.c_str()) == 0) {
        if (std::rename(temporary.c_str(), backup.c_str()) == 0) {
            return true;
        }
        unlink(temporary.c_str());
        return false;
    }
    return copy_file_atomically(index, backup);
}

}  // namespace

IndexFiles index_files() {
    const std::string index = resolved(index_file_name).string();
    return {index, index + index_work_suffix, index + index_backup_suffix,
            index + index_lock_suffix};
}

bool keep_damaged_index(const std::string& index) {
    const fs::path path(index);
    const std::string stamp = utc_stamp();
    // Later in the same second than every copy of that second, also one already pruned away.
    unsigned long last = 0;
    for (const DamagedCopy& copy : damaged_copies(path)) {
        if (copy.stamp == stamp) {
            last = std::max(last, copy.number == 0 ? 1ul : copy.number);
        }
    }
    const std::string base = index + index_damaged_prefix + stamp;
    std::string name = last == 0 ? base : base + "-" + std::to_string(last + 1);
    std::error_code error;
    for (unsigned long n = last + 2; fs::exists(fs::symlink_status(name, error)); ++n) {
        name = base + "-" + std::to_string(n);
    }
    if (std::rename(index.c_str(), name.c_str()) != 0) {
        return false;
    }
    prune_damaged_copies(path);
    return true;
}

Commit commit_index(const IndexFiles& files) {
    const bool had_baseline = regular_file_exists(files.index);
    const bool backed_up = !had_baseline || renew_backup(files.index, files.backup);
    if (std::rename(files.work.c_str(), files.index.c_str()) != 0) {
        return Commit::failed;
    }
    sync_directory(fs::path(files.index).parent_path());
    return backed_up ? Commit::done : Commit::no_backup;
}

IndexWriterLock::~IndexWriterLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool IndexWriterLock::acquire() {
    if (fd_ >= 0) {
        return true;
    }
    const IndexFiles files = index_files();
    struct stat status {};
    if (stat(files.index.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return true;  // no index can live there: nothing to guard, and nothing made beside it
    }
    const std::string& lock = files.lock;
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held_elsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !held_elsewhere;
    }
    fd_ = fd;
    return true;
}
