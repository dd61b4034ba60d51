// SPDX-License-Identifier: MIT
// Lock files of system semaphores (layout and safety rules in lock_file.h).
#include "platform/kernel/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Why the last take_lock_file of this thread failed, for ERROR_PATH_NOT_FOUND and
// ERROR_ACCESS_DENIED.
thread_local std::string last_problem;

// Whether path is a real directory (not a link to one) owned by user.
bool owned_directory(const char* path, uid_t user) {
    struct stat status {};
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user;
}

std::string lock_directory_path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/fileward";
    }
    const uid_t user = geteuid();
    const std::string user_runtime = "/run/user/" + std::to_string(user);
    if (owned_directory(user_runtime.c_str(), user)) {
        return user_runtime + "/fileward";
    }
    if (user == 0 && owned_directory("/run", 0)) {
        return "/run/fileward";
    }
    return "/tmp/fileward-" + std::to_string(user);
}

// Sets the problem "<path> <why>" and returns result.
APIRET fail(APIRET result, const std::string& path, const std::string& why) {
    last_problem = path + " " + why;
    return result;
}

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

APIRET descriptor_error(int error) {
    return (error == EMFILE || error == ENFILE || error == ENOMEM) ? ERROR_NOT_ENOUGH_MEMORY
                                                                   : ERROR_ACCESS_DENIED;
}

// The lock directory at path, made if missing and checked (lock_file.h): its descriptor in *fd, or
// ERROR_PATH_NOT_FOUND (with the problem set) when it cannot be used, ERROR_NOT_ENOUGH_MEMORY
// when no descriptor is left.
APIRET open_lock_directory(const std::string& path, int* fd) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(ERROR_PATH_NOT_FOUND, path, std::string("cannot be made: ") + strerror(errno));
    }
    // Looked at before the open, so that a directory another user keeps closed is named by its
    // owner rather than by the refused open; the checks that count are made on the descriptor.
    struct stat named {};
    if (lstat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode) && named.st_uid != geteuid()) {
        return fail(ERROR_PATH_NOT_FOUND, path, "belongs to user " + std::to_string(named.st_uid));
    }
    *fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) {
        const int error = errno;
        if (descriptor_error(error) == ERROR_NOT_ENOUGH_MEMORY) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        return fail(ERROR_PATH_NOT_FOUND, path,
                    error == ELOOP || error == ENOTDIR
                        ? "is not a directory"
                        : std::string("cannot be opened: ") + strerror(error));
    }
    struct stat status {};
    APIRET result = NO_ERROR;
    if (fstat(*fd, &status) != 0) {
        result = fail(ERROR_PATH_NOT_FOUND, path, "cannot be looked at");
    } else if (status.st_uid != geteuid()) {
        result =
            fail(ERROR_PATH_NOT_FOUND, path, "belongs to user " + std::to_string(status.st_uid));
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        result = fail(ERROR_PATH_NOT_FOUND, path,
                      "is open to other users (mode " + mode_text(status.st_mode) + ")");
    }
    if (result != NO_ERROR) {
        close(*fd);
        *fd = -1;
    }
    return result;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One try at the lock file: a held descriptor, -ESTALE when it was replaced under us, -EACCES
// (with the problem set) when the name is not a lock file of ours, or -errno.
int try_lock_file(int directory, const std::string& path, const std::string& name) {
    int fd = openat(directory, name.c_str(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) {
            fail(ERROR_ACCESS_DENIED, path, "is a link");
            return -EACCES;
        }
        if (descriptor_error(error) != ERROR_NOT_ENOUGH_MEMORY) {
            fail(ERROR_ACCESS_DENIED, path, std::string("cannot be opened: ") + strerror(error));
        }
        return -error;
    }
    struct stat held {};
    std::string why;
    if (fstat(fd, &held) != 0) {
        why = "cannot be looked at";
    } else if (!S_ISREG(held.st_mode)) {
        why = "is not a regular file";
    } else if (held.st_nlink > 1) {  // 0 is a file its holder has just unlinked: tried again
        why = "has other names";
    } else if (held.st_uid != geteuid()) {
        why = "belongs to user " + std::to_string(held.st_uid);
    }
    if (!why.empty()) {
        fail(ERROR_ACCESS_DENIED, path, why);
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
    const std::string directory_path = lock_directory_path();
    int directory = -1;
    if (APIRET result = open_lock_directory(directory_path, &directory); result != NO_ERROR) {
        return result;
    }
    const std::string path = directory_path + "/" + name;
    int fd = -ESTALE;
    for (int attempt = 0; attempt < attempts && fd == -ESTALE; ++attempt) {
        fd = try_lock_file(directory, path, name);
    }
    if (fd == -ESTALE) {
        fail(ERROR_ACCESS_DENIED, path, "keeps being replaced");
    }
    if (fd < 0) {
        close(directory);
        return fd == -EEXIST ? ERROR_ALREADY_EXISTS : descriptor_error(-fd);
    }
    *lock = LockFile{directory, fd, std::move(name)};
    return NO_ERROR;
}

std::string lock_problem() {
    return last_problem;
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
