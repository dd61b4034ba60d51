// SPDX-License-Identifier: MIT
// How the directory walk opens what it walks: the drive's root directory once per walk, each
// directory below it by its path from the root's descriptor, and each file by its name in the
// descriptor of the directory it was listed in, all with open_beneath
// (platform/kernel/open_beneath.h). A name swapped for a symbolic link, or for a way onto another
// file system, between the listing and the open is refused by the open itself, so whatever a user
// who can write in a watched directory does during a scan, the walk reads nothing outside its
// drive. The walk holds the root's descriptor, the directory it is checking and the reader's
// files: the depth of the tree costs no descriptor.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/errors.h"

// The root directory of a walk's drive, open for the walk. The drive's directory itself is opened
// as the drive map names it, links in that path followed: the map is the administrator's.
class WalkDrive {
  public:
    WalkDrive() = default;
    ~WalkDrive();
    WalkDrive(const WalkDrive&) = delete;
    WalkDrive& operator=(const WalkDrive&) = delete;

    // Opens the root of the drive of program_path ("C:", "C:\OS2"). NO_ERROR, or
    // ERROR_INVALID_DRIVE (no such drive), ERROR_PATH_NOT_FOUND (its directory is missing or not
    // a directory), ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY (no descriptor left).
    APIRET open(std::string_view program_path);

    int fd() const { return fd_; }
    unsigned long long device() const { return device_; }

  private:
    int fd_ = -1;
    unsigned long long device_ = 0;  // the root's file system (st_dev)
};

// What opening one of the walk's directories gave.
enum class WalkOpened {
    open,          // *fd holds the directory, open for reading
    gone,          // it is not there any more (removed while the scan runs): nothing to say
    unsearchable,  // it is there but cannot be opened: no permission, no descriptor, no memory
    changed,       // a link, another file system or a non-directory took its place
};

// Opens the directory at relative (host names joined by '/', empty for the root) below the
// drive's root, for listing it and opening its files.
WalkOpened open_walk_directory(const WalkDrive& drive, const std::string& relative, int* fd);

// The path below its drive's root of a program path ("C:\OS2\a/b" gives "OS2/a\b", "C:" gives
// the empty path), as open_walk_directory takes it: each component in its host form.
std::string walk_relative_path(std::string_view program_path);

// The path of the directory name (a program name) listed in the directory at relative.
void append_walk_component(std::string& relative, std::string_view name);

// For tests: a function the walk calls with each directory's program path once it has listed the
// directory, before it opens any file or subdirectory of it (null: none, the default). Set while
// no scan runs.
using WalkListedHook = void (*)(const std::string& dir);
void set_walk_listed_hook(WalkListedHook hook);
void walk_listed(const std::string& dir);
