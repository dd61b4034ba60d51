// The configuration directory: found from the environment at every call.
#include "app/platform/kernel/config_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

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
