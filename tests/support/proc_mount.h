// SPDX-License-Identifier: MIT
// /proc as the mount point below / that the tests of a walk that never leaves its file system walk
// past, as on every usual Linux system; those tests are skipped where /proc is not one.
#pragma once

#include <sys/stat.h>

#include <optional>

// The device of /, when /proc is a mount point on another device; nothing otherwise.
inline std::optional<dev_t> root_device_below_proc() {
    struct stat root_status {};
    struct stat proc_status {};
    if (stat("/", &root_status) != 0 || stat("/proc", &proc_status) != 0 ||
        root_status.st_dev == proc_status.st_dev) {
        return std::nullopt;
    }
    return root_status.st_dev;
}
