// SPDX-License-Identifier: MIT
// The check of an output file before the run (see output_target.h).
#include "app/cli/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Looks at the target itself first, which settles directories, pipes and devices; for a regular
// file, or a path stat fails on, the answer comes from creating and removing a trial file in the
// target's directory.
std::string output_target_problem(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return std::strerror(EISDIR);
        }
        if (!S_ISREG(status.st_mode)) {
            return access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
        }
    }
    // "/report.json" gives "/", "out/report.json" gives "out", and a bare "report.json" gives ".".
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    std::string probe = directory + "/.fileward-XXXXXX";
    // mkostemp writes the name it chose over the X's in probe, so the unlink below removes exactly
    // that file.
    const int fd = mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    close(fd);
    unlink(probe.c_str());
    return {};
}
