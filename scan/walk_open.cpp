// SPDX-License-Identifier: MIT
// How the directory walk opens what it walks (see walk_open.h).
#include "scan/walk_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/kernel/host_path.h"
#include "platform/kernel/open_beneath.h"

namespace {

// A directory is opened for reading its entries; opening it must never wait or take a terminal.
constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

WalkListedHook listed_hook = nullptr;

}  // namespace

WalkDrive::~WalkDrive() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

APIRET WalkDrive::open(std::string_view program_path) {
    std::string root;
    if (const APIRET result = host_path_of(std::string(program_path.substr(0, 2)).c_str(), &root);
        result != NO_ERROR) {
        return result;
    }
    const int fd = ::open(root.c_str(), directory_flags);
    if (fd < 0) {
        return open_failure(errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return open_failure(error);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
    device_ = status.st_dev;
    return NO_ERROR;
}

WalkOpened open_walk_directory(const WalkDrive& drive, const std::string& relative, int* fd) {
    *fd = open_beneath(drive.fd(), drive.device(), relative.empty() ? "." : relative,
                       directory_flags);
    if (*fd >= 0) {
        return WalkOpened::open;
    }
    switch (errno) {
        case ENOENT:
            return WalkOpened::gone;
        case ELOOP:    // a symbolic link in the way
        case EXDEV:    // another file system bound over it
        case ENOTDIR:  // a file in the way
        case EAGAIN:   // the kernel saw a rename race while it resolved the path
        case EINVAL:
            return WalkOpened::changed;
        default:
            return WalkOpened::unsearchable;
    }
}

std::string walk_relative_path(std::string_view program_path) {
    std::string relative;
    program_path.remove_prefix(std::min<size_t>(program_path.size(), 2));
    while (!program_path.empty()) {
        program_path.remove_prefix(1);  // the backslash
        const size_t end = std::min(program_path.find('\\'), program_path.size());
        if (end > 0) {
            append_walk_component(relative, program_path.substr(0, end));
        }
        program_path.remove_prefix(end);
    }
    return relative;
}

void append_walk_component(std::string& relative, std::string_view name) {
    if (!relative.empty()) {
        relative += '/';
    }
    relative += host_name_of(name);
}

void set_walk_listed_hook(WalkListedHook hook) {
    listed_hook = hook;
}

void walk_listed(const std::string& dir) {
    if (listed_hook != nullptr) {
        listed_hook(dir);
    }
}
