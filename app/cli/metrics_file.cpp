// SPDX-License-Identifier: MIT
// Writing the metrics file (see metrics_file.h).
#include "app/cli/metrics_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/kernel/safe_file.h"

namespace {

// Replaces a metrics file through replace_own_file, after a check that tells an absent directory
// apart from a failed write; only a failed write sets the caller's failure text.
constexpr mode_t metrics_mode = 0644;

}  // namespace

std::string metrics_directory(const std::string& target) {
    return directory_of(target);
}

bool metrics_directory_missing(const std::string& target) {
    struct stat status {};
    // errno means something only once stat has failed, hence the order of the tests. Other errors,
    // such as EACCES, give false, so the write is still attempted.
    return stat(metrics_directory(target).c_str(), &status) != 0 && errno == ENOENT;
}

MetricsWrite write_metrics_file(const std::string& target, const std::string& text,
                                std::string* failure) {
    if (metrics_directory_missing(target)) {
        return MetricsWrite::no_directory;
    }
    const Replaced replaced = replace_own_file(target, text, metrics_mode);
    if (replaced.done) {
        return MetricsWrite::written;
    }
    *failure = replaced.failure;
    return MetricsWrite::failed;
}
