// SPDX-License-Identifier: MIT
// Program paths and their host paths.
//
// A program path is a drive letter (either case) and ':', then components each led by a backslash:
// "C:" and "C:\" are the drive's root directory, "C:\OS2\DLL" a directory below it. Each component
// is one host file name in its program form: host names may hold a backslash, which would split
// them, so a backslash of a host name is written '/' in the program's form (no host name holds
// '/') and turned back on the way to the disk. Every host file is thus reachable under exactly one
// program path, and no component can reach outside its directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/errors.h"

// Translates program_path through the drive map (drive_map.h) into *host_path, e.g. with C: = "/"
// "C:\usr\bin" gives "/usr/bin" and "C:\tmp\a/b" the host name "a\b" in /tmp.
// ERROR_INVALID_PARAMETER: a null argument. ERROR_INVALID_DRIVE: no letter and ':' in front, or a
// letter that is not mapped. ERROR_PATH_NOT_FOUND: an empty component (as in "C:\\x" or "C:\x\"),
// a component "." or "..", or one longer than 255 bytes. On failure *host_path is unchanged.
APIRET host_path_of(const char* program_path, std::string* host_path);

// The program's form of one host file name: each backslash becomes '/'.
std::string program_name_of(std::string_view host_name);

// The host name of one component of a program path: each '/' becomes a backslash.
std::string host_name_of(std::string_view program_name);
