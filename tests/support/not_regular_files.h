// SPDX-License-Identifier: MIT
// Things that may stand where a program expects a regular file and must never be opened as one:
// a FIFO without a reader (opening it would block for ever), a directory, and a symbolic link to
// a device (creating over it would truncate the device).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

struct NotARegularFile {
    const char* what;
    int (*make)(const char* path);  // makes it at path: 0, or -1 with errno
};

inline constexpr NotARegularFile not_regular_files[] = {
    {"a FIFO", [](const char* path) { return mkfifo(path, 0666); }},
    {"a directory", [](const char* path) { return mkdir(path, 0777); }},
    {"a link to /dev/null", [](const char* path) { return symlink("/dev/null", path); }},
};
