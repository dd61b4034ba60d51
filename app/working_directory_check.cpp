// SPDX-License-Identifier: MIT
// Root's refusal of a working directory that other users can write (see working_directory_check.h).
#include "app/working_directory_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/shell_texts.h"
#include "scan/shown_name.h"

namespace {

// Where the working directory is, for the message; "." when it cannot be found.
std::string current_directory() {
    std::error_code error;
    std::string path = std::filesystem::current_path(error).string();
    return error ? std::string(".") : path;
}

}  // namespace

bool working_directory_allowed(std::string* why) {
    if (geteuid() != 0) {
        return true;
    }
    struct stat status {};
    if (::stat(".", &status) != 0) {
        *why = "cannot look at the working directory " + shown_name(current_directory()) + ": " +
               std::strerror(errno);
        return false;
    }
    const bool others_write =
        (status.st_mode & S_IWOTH) != 0 || ((status.st_mode & S_IWGRP) != 0 && status.st_gid != 0);
    if (!others_write) {
        return true;
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    *why = "the working directory " + shown_name(current_directory()) + " (mode " + mode +
           working_directory_refused_text;
    return false;
}
