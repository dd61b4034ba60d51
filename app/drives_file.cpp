// SPDX-License-Identifier: MIT
// Writing drives.ini (see drives_file.h).
#include "app/drives_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/shell_texts.h"
#include "platform/kernel/config_dir.h"
#include "platform/kernel/ini_text.h"
#include "platform/kernel/safe_file.h"

namespace {

// Checks a set of drive entries and merges them into the text of drives.ini. A write reads the
// existing file first, and only a missing or fully read file lets it go on to make the directory,
// build the new text line by line and replace the file. Failures travel back as sentences for the
// user, an empty string meaning success. The merge does not check the entries itself, so
// drive_entries_problem has to pass first.
constexpr size_t largest_drives_ini = 64 << 10;  // bytes; the drive map reads no longer file

bool is_drives_header(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return false;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    // Takes the text between the brackets, so whatever follows the closing one is ignored. In
    // "[Drives]" the bracket is at 7, giving the 6 characters from position 1.
    return ini_same_name(line.substr(1, close - 1), "Drives");
}

bool is_section_header(std::string_view line) {
    return !line.empty() && line.front() == '[';
}

// Blank lines and comments, which a section keeps.
bool is_kept_in_section(std::string_view line) {
    // Lines are split at the newline only, so a blank line in a file with CR LF endings arrives as
    // a lone carriage return.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// Takes a copy to sort, so the caller's rows keep their order on screen.
std::string entry_lines(std::vector<DriveEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
    std::string lines;
    for (const DriveEntry& entry : entries) {
        lines += entry.letter;
        lines += '=';
        lines += entry.directory;
        lines += '\n';
    }
    return lines;
}

std::string reason_of(int error) {
    return std::strerror(error);
}

// format with the drive ("D:") in place of its %s.
std::string with_drive(const char* format, const std::string& drive) {
    char text[128];
    std::snprintf(text, sizeof text, format, drive.c_str());
    return text;
}

// Makes every missing directory of path. Empty when the directory is there; otherwise why not.
std::string directories_made(const std::string& path) {
    std::string failed;
    if (make_directories(path, &failed)) {
        return {};
    }
    // Saved before any string is built, since an allocation could change errno.
    const int error = errno;
    return failed + directory_not_made_text + reason_of(error);
}

}  // namespace

std::string drive_entries_problem(const std::vector<DriveEntry>& entries) {
    if (entries.empty()) {
        return no_drive_entry_text;
    }
    bool used[26] = {};
    for (const DriveEntry& entry : entries) {
        // Must precede the array accesses below: it keeps the index between 2 and 25.
        if (entry.letter < 'C' || entry.letter > 'Z') {
            return drive_letter_range_text;
        }
        const std::string drive = std::string(1, entry.letter) + ":";
        if (used[entry.letter - 'A']) {
            return with_drive(drive_map_twice_format, drive);
        }
        used[entry.letter - 'A'] = true;
        if (entry.directory.empty() || entry.directory.front() != '/') {
            return with_drive(drive_not_absolute_format, drive);
        }
        if (!ini_value_valid(entry.directory)) {
            return with_drive(drive_line_break_format, drive);
        }
    }
    return {};
}

std::string drives_ini_with(std::string_view existing, const std::vector<DriveEntry>& entries) {
    const std::string lines = entry_lines(entries);
    std::string text;
    bool in_drives = false;
    bool written = false;
    // With D=/b as the new entry, "[Drives]", "C=/a", "; note", "[Other]" becomes "[Drives]",
    // "D=/b", "; note", "[Other]". Each line written ends in a newline, even if the last one read
    // had none.
    while (!existing.empty()) {
        const size_t end = existing.find('\n');
        const std::string_view line = existing.substr(0, end);
        existing.remove_prefix(end == std::string_view::npos ? existing.size() : end + 1);
        if (is_section_header(line)) {
            in_drives = is_drives_header(line);
        } else if (in_drives && !is_kept_in_section(line)) {
            continue;
        }
        text.append(line);
        text += '\n';
        // Only the first [Drives] header gets the entries. Later ones keep their header but lose
        // their old entries, so no stale drive remains.
        if (in_drives && is_section_header(line) && !written) {
            text += lines;
            written = true;
        }
    }
    if (!written) {
        text += text.empty() ? "" : "\n";
        text += "[Drives]\n" + lines;
    }
    return text;
}

bool drives_ini_missing() {
    const std::string directory = config_directory();
    struct stat status {};
    // lstat does not follow links, so a dangling link counts as present. Errors other than ENOENT,
    // such as a denied search, also give false.
    return !directory.empty() && lstat((directory + "/drives.ini").c_str(), &status) != 0 &&
           errno == ENOENT;
}

std::string write_drives_ini(const std::vector<DriveEntry>& entries) {
    const std::string directory = config_directory();
    if (directory.empty()) {
        return drives_no_home_text;
    }
    const std::string path = directory + "/drives.ini";
    std::string existing;
    // Read before anything is created, so a file that cannot be kept intact ends the write with
    // nothing changed on disk.
    switch (read_small_file(path, largest_drives_ini, existing)) {
        case FileRead::missing:
            existing.clear();
            break;
        case FileRead::read:
            break;
        case FileRead::too_long:
            return path + drives_too_long_text;
        case FileRead::unreadable:
            return path + drives_unreadable_text;
    }
    if (std::string problem = directories_made(directory); !problem.empty()) {
        return problem + ".";
    }
    const Replaced written = replace_own_file(path, drives_ini_with(existing, entries), 0600);
    if (!written.done) {
        return written.failure + ".";
    }
    return {};
}
