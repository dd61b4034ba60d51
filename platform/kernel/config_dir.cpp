// SPDX-License-Identifier: MIT
// The configuration directory, found from the environment at every call, and the safe reading
// of the small files kept there.
#include "platform/kernel/config_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/kernel/fd_io.h"

namespace {

// An absolute path from the environment, or empty when the variable is unset, empty or relative
// (relative values are ignored, as the XDG base directory rules say).
std::string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string account_home() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

std::string config_directory() {
    std::string base = absolute_env("XDG_CONFIG_HOME");
    if (base.empty()) {
        std::string home = absolute_env("HOME");
        if (home.empty()) {
            home = account_home();
        }
        if (home.empty()) {
            return {};
        }
        base = home + "/.config";
    }
    return base + "/fileward";
}

FileRead read_small_file(const std::string& path, size_t limit, std::string& text) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? FileRead::missing : FileRead::unreadable;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return FileRead::unreadable;
    }
    const WholeRead read = read_whole_file(fd, limit, text);
    close(fd);
    if (read == WholeRead::failed) {
        return FileRead::unreadable;
    }
    return read == WholeRead::too_long ? FileRead::too_long : FileRead::read;
}

bool make_directories(const std::string& path, std::string* failed) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            if (failed != nullptr) {
                *failed = std::move(prefix);
            }
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}
