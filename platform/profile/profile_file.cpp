// SPDX-License-Identifier: MIT
// Reading and atomically replacing profile.ini (rules in profile_file.h).
#include "platform/profile/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/kernel/config_dir.h"
#include "platform/kernel/fd_io.h"
#include "platform/kernel/safe_file.h"

namespace {

// Loads an INI profile into memory and writes it back by building the complete new text in a
// temporary file and renaming that over the old one. The state read_profile returns is meant to be
// handed to write_profile, which uses it to choose between refusing, replacing, and setting the
// old file aside first.
constexpr size_t largest_profile = 1 << 20;  // bytes; a longer file counts as damaged

// Writes text to a new temporary file beside path (mode 0600); its name, or empty on failure.
std::string write_temporary(const std::string& path, std::string_view text) {
    std::string name;
    const int fd = create_temporary_beside(path, &name);
    if (fd < 0) {
        return {};
    }
    // The order matters: the data is flushed before the caller renames the file, so the final name
    // does not come to stand for text still waiting to be written. The first step that fails skips
    // the rest.
    const bool written = fchmod(fd, 0600) == 0 && write_all(fd, text) && fsync(fd) == 0;
    // close comes first in the test so that the descriptor is released even after a failed write.
    // Its own error also counts, since a late write error can surface there.
    if (close(fd) != 0 || !written) {
        unlink(name.c_str());
        return {};
    }
    return name;
}

}  // namespace

std::string profile_path() {
    std::string directory = config_directory();
    return directory.empty() ? std::string() : directory + "/profile.ini";
}

ProfileState read_profile(const std::string& path, IniText& ini) {
    // Cleared before the read, so the early returns below leave ini empty instead of holding
    // entries from an earlier call.
    ini.sections.clear();
    std::string text;
    switch (read_small_file(path, largest_profile, text)) {
        case FileRead::missing:
            return ProfileState::missing;
        case FileRead::too_long:
            return ProfileState::damaged;
        case FileRead::unreadable:
            return ProfileState::unreadable;
        case FileRead::read:
            break;
    }
    return parse_ini(text, ini) ? ProfileState::intact : ProfileState::damaged;
}

bool write_profile(const std::string& path, const IniText& ini, ProfileState state) {
    if (state == ProfileState::unreadable || path.empty()) {
        return false;
    }
    std::string directory = path.substr(0, path.rfind('/'));
    if (!make_directories(directory)) {
        return false;
    }
    // Nothing planted under either name is replaced or renamed aside (safe_file.h).
    const std::string kept = path + ".damaged";
    for (const std::string* name : {&path, &kept}) {
        if (const OwnFileCheck check = check_own_file(*name); own_file_refused(check)) {
            std::fprintf(stderr, "fileward: %s\n", own_file_refusal(*name, check).c_str());
            return false;
        }
    }
    // The new text is complete on disk before any rename, so running out of space here leaves the
    // existing profile untouched.
    std::string temporary = write_temporary(path, format_ini(ini));
    if (temporary.empty()) {
        return false;
    }
    bool keep_damaged = state == ProfileState::damaged;
    if (keep_damaged && rename(path.c_str(), kept.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        if (keep_damaged) {
            // The old file has already been moved aside at this point, so a failed swap tries to
            // give it its name back.
            rename(kept.c_str(), path.c_str());
        }
        unlink(temporary.c_str());
        return false;
    }
    if (keep_damaged) {
        std::fprintf(stderr, "fileward: the damaged profile %s was kept as %s\n", path.c_str(),
                     kept.c_str());
    }
    // A rename is a change to the directory, so the directory is synced too. The new file is
    // already in place, and the result stays true whatever comes of this.
    sync_directory(directory);
    return true;
}
