// SPDX-License-Identifier: MIT
// Writing drives.ini, the drive map's file in the configuration directory (drive_map.h), for the
// Drives dialog (drives_dialog.h). The file is rewritten, not regenerated: its [Drives] section
// gets the new entries and loses its old ones, while its other sections, its comments and blank
// lines stay as they were. A new file holds the [Drives] section alone.
//
// The write is atomic: the text goes to a temporary file beside drives.ini (mode 0600), is synced
// to the disk and renamed over drives.ini, and the directory is synced, so a crash leaves the old
// map or the new one. A missing configuration directory is made with mode 0700. A drives.ini that
// exists but cannot be read (or is no regular file, or is longer than 64 KiB) is never replaced:
// what it holds is not known, so the write fails.
//
// Threads: any, one write at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DriveEntry {
    char letter = 'C';      // 'C' to 'Z'
    std::string directory;  // an absolute host directory
};

// Why entries cannot be a drive map, as one sentence, or empty when they can: at least one entry,
// letters C to Z each at most once, directories absolute and on one line.
std::string drive_entries_problem(const std::vector<DriveEntry>& entries);

// The text of drives.ini with entries as its [Drives] section: existing with the entries of its
// [Drives] sections (the name in any case) replaced by entries, given in letter order after the
// first such section's header, or existing with a [Drives] section appended when it has none.
std::string drives_ini_with(std::string_view existing, const std::vector<DriveEntry>& entries);

// Whether the configuration directory is known and has no drives.ini (not even a link or a
// directory of that name): the first run, which offers the Drives dialog.
bool drives_ini_missing();

// Writes entries (drive_entries_problem empty) to drives.ini in the configuration directory.
// Empty when written; otherwise why not, as a sentence naming the file, and drives.ini is as it
// was.
std::string write_drives_ini(const std::vector<DriveEntry>& entries);
