// SPDX-License-Identifier: MIT
// The drive map: the host directory that each drive letter stands for, and DosQCurDisk.
//
// Letters C to Z can be mapped; A: and B: never are. Without drives.ini, C: is "/" and the
// letters D, E, ... follow for the other mounted local file systems (ext2/3/4, xfs, btrfs, vfat,
// exfat, ntfs, f2fs, zfs, ...) in the order of their mount points; pseudo, memory and network file
// systems get none, nor do mount points that are not directories. A file drives.ini in the
// configuration directory (config_dir.h) replaces that map whole with the entries of its section
// [Drives] (INI text, ini_text.h):
//
//   [Drives]
//   C=/srv/images     letter (either case) '=' an absolute directory; a trailing '/' is dropped
//
// Entries for A, B or other keys, and relative or empty directories, are ignored; a line that is
// not INI text (say "bogus line") is left out and said, with its number. A drives.ini that
// exists but cannot be used (it cannot be read, is no regular file, is longer than 64 KiB, or maps
// no drive) gives an empty map with its problem said, never the default map: the user asked for
// other drives than the default ones.
//
// The map is built on first use and kept: every path translation reads the kept map, so a scan
// of many files builds it once. drive_map_reload builds it again (after drives.ini or the mounts
// changed, or when a test points the configuration directory elsewhere). Any thread may call
// everything here.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/errors.h"

struct DriveMap {
    // roots[0] is A:, roots[25] is Z:. Empty: not mapped. Otherwise an absolute host directory
    // without a trailing '/' ("/" itself for the root).
    std::array<std::string, 26> roots;
    // Empty when the map is usable; otherwise why drives.ini cannot be used (roots are all empty),
    // a sentence that names the file, such as "/home/u/.config/fileward/drives.ini cannot be
    // read".
    std::string problem;
    // The lines of drives.ini left out because they are none of a section, an entry, a comment or
    // a blank line, one sentence each that names the file and the line's number.
    std::vector<std::string> left_out_lines;
};

// The kept map, built first if there is none yet. Never null.
std::shared_ptr<const DriveMap> current_drive_map();

// Builds the map again from drives.ini or the mounts and keeps it for the calls that follow.
void drive_map_reload();

// Keeps map for the calls that follow instead of the one drives.ini or the mounts give (a drive
// map given for one run), until drive_map_reload.
void drive_map_replace(DriveMap map);

// The map that the [Drives] section of a drives.ini text gives, its unusable entries left out;
// path names the file in the sentences of its left-out lines.
DriveMap drive_map_from_ini(std::string_view drives_ini, const std::string& path = "drives.ini");

// The mount points of the local file systems in a mount table (the text of /proc/self/mounts:
// device, mount point with octal escapes such as \040 for a blank, type, ...), sorted, each once,
// without "/".
std::vector<std::string> local_mount_points(std::string_view mount_table);

// *current_drive: the drive (1 = A:) with the longest directory that holds the working directory,
// or else the first mapped drive, or 0 when none is mapped. *drive_bits: bit n set when drive n (0
// = A:) is mapped. Both pointers must be given (ERROR_INVALID_PARAMETER).
APIRET DosQCurDisk(USHORT* current_drive, ULONG* drive_bits);
