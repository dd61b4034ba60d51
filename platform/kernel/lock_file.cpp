// Lock files of system semaphores (layout and safety rules in lock_file.h).
#include "platform/kernel/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::string_view prefix = "\\SEM\\";
constexpr size_t longest_file_name = 255;
// A holder that is letting the name go unlinks the file before it unlocks it; a taker that locked
// such an unlinked file tries again with a fresh one. More rounds than this mean something keeps
// replacing the file.
constexpr int attempts = 16;

bool kept_as_is(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

std::string lock_directory_path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/fileward";
    }
    return "/tmp/fileward-" + std::to_string(geteuid());
}

APIRET descriptor_error(int error) {
    return (error == EMFILE || error == ENFILE || error == ENOMEM) ? ERROR_NOT_ENOUGH_MEMORY
                                                                   : ERROR_ACCESS_DENIED;
}

// The lock directory, made if missing and checked (lock_file.h); a descriptor or -errno.
int open_lock_directory() {
    std::string path = lock_directory_path();
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return -errno;
    }
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -errno;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        close(fd);
        return -EACCES;
    }
    return fd;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One try at the lock file: a held descriptor, -ESTALE when it was replaced under us, or -errno.
int try_lock_file(int directory, const std::string& name) {
    int fd = openat(directory, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -errno;
    }
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != geteuid()) {
        close(fd);
        return -EACCES;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? -EEXIST : -error;
    }
    struct stat named {};
    if (fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(held, named)) {
        close(fd);
        return -ESTALE;
    }
    return fd;
}

}  // namespace

std::string lock_file_name(std::string_view semaphore_name) {
    if (semaphore_name.size() <= prefix.size()) {
        return {};
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = semaphore_name[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != prefix[i]) {
            return {};
        }
    }
    std::string name = "sem-";
    for (unsigned char c : semaphore_name.substr(prefix.size())) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        if (kept_as_is(c)) {
            name += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02x", c);
            name += escaped;
        }
    }
    return name.size() <= longest_file_name ? name : std::string();
}

APIRET take_lock_file(std::string_view semaphore_name, LockFile* lock) {
    std::string name = lock_file_name(semaphore_name);
    if (name.empty()) {
        return ERROR_INVALID_NAME;
    }
    int directory = open_lock_directory();
    if (directory < 0) {
        return descriptor_error(-directory);
    }
    int fd = -ESTALE;
    for (int attempt = 0; attempt < attempts && fd == -ESTALE; ++attempt) {
        fd = try_lock_file(directory, name);
    }
    if (fd < 0) {
        close(directory);
        return fd == -EEXIST ? ERROR_ALREADY_EXISTS : descriptor_error(-fd);
    }
    *lock = LockFile{directory, fd, std::move(name)};
    return NO_ERROR;
}

void release_lock_file(LockFile& lock) {
    if (lock.file < 0) {
        return;
    }
    unlinkat(lock.directory, lock.name.c_str(), 0);
    close(lock.file);
    close(lock.directory);
    lock = LockFile{};
}
