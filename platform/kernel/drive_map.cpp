// SPDX-License-Identifier: MIT
// The drive map: built from drives.ini or the mount table, kept for all threads (see drive_map.h).
#include "platform/kernel/drive_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <sstream>

#include "platform/kernel/config_dir.h"
#include "platform/kernel/ini_text.h"

namespace {

// File system types that keep files on a local device. Everything else (proc, sysfs, tmpfs,
// overlay, nfs, cifs, fuse, ...) gets no letter.
constexpr std::string_view local_types[] = {
    "ext2",  "ext3",    "ext4",  "xfs",     "btrfs",  "vfat",     "msdos",
    "exfat", "ntfs",    "ntfs3", "f2fs",    "zfs",    "jfs",      "reiserfs",
    "hfs",   "hfsplus", "udf",   "iso9660", "nilfs2", "bcachefs", "fuseblk",
};

// A longer table counts as not read, which leaves only C: mapped.
constexpr size_t largest_mount_table = 16 << 20;  // bytes
constexpr size_t largest_drives_ini = 64 << 10;   // bytes; a longer file is not a drive map

// Index into DriveMap::roots, where 0 is A:, so 'A' + 2 gives 'C'; the loops that hand out or look
// up letters start here and so leave A: and B: empty.
constexpr size_t first_letter = 2;  // C:
constexpr size_t letter_count = 26;

// The kept map. Leaked on purpose: threads still translating paths while the process ends must
// not see it destroyed.
struct KeptMap {
    std::mutex mutex;
    std::shared_ptr<const DriveMap> map;  // guarded by mutex; null until first use
};

// The static is initialized once even when several threads make the first call together.
KeptMap& kept() {
    static KeptMap* instance = new KeptMap;
    return *instance;
}

// Undoes the octal escapes (\040 blank, \011 tab, \012 line feed, \134 backslash) of a mount
// table field.
std::string unescape_mount_field(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three octal digits must follow the backslash, else it is kept as it stands. In "/a\040b"
        // the digits give 0 * 64 + 4 * 8 + 0 = 32, a blank, and the result is "/a b".
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Stops at one character so the root stays "/": "/srv/" gives "/srv" and "///" gives "/".
// DosQCurDisk relies on this form when it compares a root with the working directory.
std::string trimmed_root(std::string_view directory) {
    while (directory.size() > 1 && directory.back() == '/') {
        directory.remove_suffix(1);
    }
    return std::string(directory);
}

bool is_directory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

DriveMap map_from_mounts() {
    DriveMap map;
    // Set before the table is read, so a failed read still gives a usable map. local_mount_points
    // leaves "/" out, so the root does not get a second letter.
    map.roots[first_letter].assign(1, '/');
    std::string table;
    if (read_small_file("/proc/self/mounts", largest_mount_table, table) != FileRead::read) {
        return map;
    }
    size_t letter = first_letter + 1;
    for (const std::string& mount_point : local_mount_points(table)) {
        // D: to Z: are 23 letters; mount points beyond them, in sorted order, get none.
        if (letter == letter_count) {
            break;
        }
        // The letter advances only for a directory, so a skipped mount point leaves no gap in the
        // letters.
        if (is_directory(mount_point)) {
            map.roots[letter++] = mount_point;
        }
    }
    return map;
}

bool maps_a_drive(const DriveMap& map) {
    return std::any_of(map.roots.begin(), map.roots.end(),
                       [](const std::string& root) { return !root.empty(); });
}

// Only a missing drives.ini, or no configuration directory at all, leads to the mount table. Every
// other failure returns empty roots with problem set, so that a damaged file does not silently
// bring the default drives back.
DriveMap build_map() {
    const std::string directory = config_directory();
    if (directory.empty()) {
        return map_from_mounts();
    }
    const std::string path = directory + "/drives.ini";
    std::string text;
    DriveMap map;
    switch (read_small_file(path, largest_drives_ini, text)) {
        case FileRead::missing:
            return map_from_mounts();
        case FileRead::read:
            map = drive_map_from_ini(text, path);
            // The file was read but no entry was usable. The map keeps its left_out_lines, which
            // say why the single lines were refused.
            if (!maps_a_drive(map)) {
                map.problem = path +
                              " maps no drive: its [Drives] section needs lines such as "
                              "C=/some/directory";
            }
            return map;
        case FileRead::too_long:
            map.problem = path + " is longer than 64 KiB";
            return map;
        case FileRead::unreadable:
            break;
    }
    map.problem = path + " cannot be read, or is not a regular file";
    return map;
}

// An entry of [Drives] that maps a drive: a letter from C to Z (either case) and an absolute
// directory.
bool is_drive_entry(const IniEntry& entry) {
    if (entry.key.size() != 1 || entry.value.empty() || entry.value[0] != '/') {
        return false;
    }
    // Clearing bit 0x20 turns a lower-case letter into its capital: 'd' (0x64) becomes 'D' (0x44).
    // The range check then refuses A, B and characters that are not letters.
    const char letter = static_cast<char>(entry.key[0] & ~0x20);
    return letter >= static_cast<char>('A' + first_letter) && letter <= 'Z';
}

}  // namespace

// Works in two passes: the first looks up each letter from C to Z and fills the roots, the second
// goes over the entries themselves to report those that cannot map a drive. Both ask for a value
// beginning with '/', so the two tests must change together.
DriveMap drive_map_from_ini(std::string_view drives_ini, const std::string& path) {
    IniText ini;
    std::vector<size_t> damaged;
    parse_ini(drives_ini, ini, &damaged);
    DriveMap map;
    for (const size_t line : damaged) {
        map.left_out_lines.push_back(path + " line " + std::to_string(line) +
                                     " is not a section, a comment, a blank line or "
                                     "LETTER=DIRECTORY, and is left out");
    }
    for (size_t letter = first_letter; letter < letter_count; ++letter) {
        const std::string key(1, static_cast<char>('A' + letter));
        const std::string* directory = ini_find(ini, "Drives", key);
        if (directory != nullptr && !directory->empty() && (*directory)[0] == '/') {
            map.roots[letter] = trimmed_root(*directory);
        }
    }
    // The lookup by letter never sees keys such as "A" or "data", so they are found here. Every
    // section with the name is gone through, not just the first.
    for (const IniSection& section : ini.sections) {
        if (!ini_same_name(section.name, "Drives")) {
            continue;
        }
        for (const IniEntry& entry : section.entries) {
            if (!is_drive_entry(entry)) {
                map.left_out_lines.push_back(path + " line " + std::to_string(entry.line) +
                                             " is not LETTER=DIRECTORY with a letter from C to Z "
                                             "and an absolute directory, and is left out");
            }
        }
    }
    return map;
}

std::vector<std::string> local_mount_points(std::string_view mount_table) {
    std::vector<std::string> points;
    std::istringstream lines{std::string(mount_table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mount_point, type;
        // Splitting at blanks is right only because the table writes a blank inside a name as
        // \040; the mount point is therefore unescaped after the split. A line with fewer than
        // three fields is skipped.
        if (!(fields >> device >> mount_point >> type)) {
            continue;
        }
        if (std::find(std::begin(local_types), std::end(local_types), type) ==
            std::end(local_types)) {
            continue;
        }
        std::string point = trimmed_root(unescape_mount_field(mount_point));
        if (point.empty() || point[0] != '/' || point == "/") {
            continue;
        }
        points.push_back(std::move(point));
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first. It also fixes
    // which mount point gets which letter, whatever the order of mounting.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// The lock is not held while the map is built, since that reads files. Threads that find no map
// may each build one, but the first stored is kept and the others return it.
std::shared_ptr<const DriveMap> current_drive_map() {
    KeptMap& state = kept();
    {
        std::lock_guard lock(state.mutex);
        if (state.map) {
            return state.map;
        }
    }
    auto built = std::make_shared<const DriveMap>(build_map());
    std::lock_guard lock(state.mutex);
    // Looked at again because another thread may have stored a map meanwhile, perhaps one given to
    // drive_map_replace, which must not be overwritten.
    if (!state.map) {
        state.map = std::move(built);
    }
    return state.map;
}

// Builds before taking the lock and, unlike first use, replaces whatever is kept. A thread that
// already holds the old map keeps it alive through its shared_ptr and finishes with it unchanged.
void drive_map_reload() {
    auto built = std::make_shared<const DriveMap>(build_map());
    KeptMap& state = kept();
    std::lock_guard lock(state.mutex);
    state.map = std::move(built);
}

void drive_map_replace(DriveMap map) {
    auto given = std::make_shared<const DriveMap>(std::move(map));
    KeptMap& state = kept();
    std::lock_guard lock(state.mutex);
    state.map = std::move(given);
}

APIRET DosQCurDisk(USHORT* current_drive, ULONG* drive_bits) {
    if (current_drive == nullptr || drive_bits == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<const DriveMap> map = current_drive_map();
    char working[4096];
    // When getcwd fails, as for a path too long for the buffer, the empty text lies under no root
    // and the first mapped drive is reported.
    std::string_view cwd = getcwd(working, sizeof working) != nullptr ? working : "";
    ULONG bits = 0;
    USHORT current = 0;
    size_t current_length = 0;
    for (size_t letter = 0; letter < letter_count; ++letter) {
        const std::string& root = map->roots[letter];
        if (root.empty()) {
            continue;
        }
        // C: is index 2 and so sets bit 2, value 4, while its drive number below is 3.
        bits |= ULONG{1} << letter;
        // The character after the root must be '/' or the end, so "/data" holds "/data/x" but not
        // "/database". "/" needs its own case, as its slash is already part of the match.
        bool holds_cwd = cwd.starts_with(root) &&
                         (root == "/" || cwd.size() == root.size() || cwd[root.size()] == '/');
        // The first mapped drive is taken in any case, with length 0 if it does not hold the
        // directory, so that a later one that does wins. With C: "/" and D: "/data" in "/data/x",
        // C: gives length 1, then D: with 5 replaces it and the result is 4. On equal lengths the
        // earlier letter stays.
        if (current == 0 || (holds_cwd && root.size() > current_length)) {
            current = static_cast<USHORT>(letter + 1);
            current_length = holds_cwd ? root.size() : 0;
        }
    }
    *current_drive = current;
    *drive_bits = bits;
    return NO_ERROR;
}
