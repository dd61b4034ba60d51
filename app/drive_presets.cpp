// SPDX-License-Identifier: MIT
// The Drives dialog's ready choices (see drive_presets.h).
#include "app/drive_presets.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Builds the list of directories for each ready choice, lettered from C: in the order they are
// added. The system directories are taken as listed, while those under the home directory are
// added only if they exist. Both of these choices also set every_file.
constexpr const char* system_directories[] = {
    "/usr/bin",       "/usr/sbin",       "/usr/lib",       "/usr/libexec",
    "/usr/local/bin", "/usr/local/sbin", "/usr/local/lib",
};
constexpr const char* own_directories[] = {"/bin", "/.local/bin", "/.local/lib", "/Applications"};

bool is_directory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void append(DriveChoice& choice, std::string directory) {
    // The letter comes from the count before the push: the first entry gets C, the seventh I.
    // Skipped directories therefore leave no gap in the letters.
    const char letter = static_cast<char>('C' + choice.entries.size());
    choice.entries.push_back(DriveEntry{letter, std::move(directory)});
}

}  // namespace

DriveChoice drive_choice(DrivePreset preset) {
    DriveChoice choice;
    switch (preset) {
        case DrivePreset::system:
            choice.every_file = true;
            for (const char* directory : system_directories) {
                append(choice, directory);
            }
            break;
        case DrivePreset::own: {
            choice.every_file = true;
            const char* home = std::getenv("HOME");
            // Without an absolute HOME the choice comes back with no entries, though every_file is
            // already set.
            if (home == nullptr || home[0] != '/') {
                break;
            }
            std::string base = home;
            while (base.size() > 1 && base.back() == '/') {
                base.pop_back();
            }
            for (const char* directory : own_directories) {
                // "/home/u/" has been trimmed to "/home/u" and gives "/home/u/bin"; a home of "/"
                // counts as empty here, giving "/bin" instead of "//bin".
                if (const std::string path = (base == "/" ? "" : base) + directory;
                    is_directory(path)) {
                    append(choice, path);
                }
            }
            break;
        }
        case DrivePreset::whole:
            append(choice, "/");
            break;
    }
    return choice;
}
