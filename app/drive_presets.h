// SPDX-License-Identifier: MIT
// The Drives dialog's ready choices: whole drive maps a user can take with one button.
//
//   system    the system scan's directories: /usr/bin, /usr/sbin, /usr/lib, /usr/libexec,
//             /usr/local/bin, /usr/local/sbin and /usr/local/lib as C: to I:, every file (*)
//   own       ~/bin, ~/.local/bin, ~/.local/lib and ~/Applications of the home directory ($HOME),
//             those of them that are directories, from C: on in that order, every file (*)
//   whole     the whole file system as C: = /, the extensions as they are
//
// Threads: any (reads the file system and $HOME only).
#pragma once

#include <vector>

#include "app/drives_file.h"

enum class DrivePreset { system, own, whole };

struct DriveChoice {
    std::vector<DriveEntry>
        entries;              // in letter order; empty when none of its directories is there
    bool every_file = false;  // the extension list becomes the one extension *
};

DriveChoice drive_choice(DrivePreset preset);
