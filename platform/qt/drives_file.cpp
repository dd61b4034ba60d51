// Writing drives.ini (see drives_file.h).
#include "platform/qt/drives_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/config_dir.h"
#include "platform/kernel/fd_io.h"
#include "platform/kernel/ini_text.h"
#include "platform/kernel/safe_file.h"

namespace qtview {
namespace {

// This is 65536 bytes. The message for FileRead::too_long in write_drives_ini spells the size out
// as 64 KiB, so the two must change together.
constexpr size_t largest_drives_ini = 64 << 10;  // bytes; the drive map reads no longer file

// Matches the name between the brackets without regard to ASCII case and ignores what follows the
// closing bracket. "[DRIVES] x" matches; "[ drives]" does not, as blanks are not trimmed.
bool is_drives_header(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return false;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    constexpr std::string_view name = "drives";
    const std::string_view given = line.substr(1, close - 1);
    // With both ends given, std::equal also compares the lengths, so "[drive]" does not match as a
    // mere beginning. Only a is lowered, since name is already in lower case.
    return std::equal(given.begin(), given.end(), name.begin(), name.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
    });
}

// A line that starts with '[' counts even without a closing bracket, and so ends a drives section.
bool is_section_header(std::string_view line) {
    return !line.empty() && line.front() == '[';
}

// Blank lines and comments, which a section keeps.
bool is_kept_in_section(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// Takes its own copy to sort, so the caller's row order stays as it was. Rows D and C come out as
// the C= line, then the D= line.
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

// Makes every missing directory of path (mode 0700), as the profile's writer does. Empty when the
// directory is there; otherwise why not.
std::string make_directories(const std::string& path) {
    // The search starts at 1 to skip the leading slash, which would give an empty prefix. "/a/b"
    // makes "/a", then, with no slash left, the whole path, and returns. EEXIST is no failure, as
    // the upper directories normally exist.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return prefix + " cannot be made: " + reason_of(errno);
        }
        if (slash == std::string::npos) {
            return {};
        }
    }
}

}  // namespace

// Reports the first problem found, going through the entries in order, or an empty string when
// there is none.
std::string drive_entries_problem(const std::vector<DriveEntry>& entries) {
    if (entries.empty()) {
        return "At least one drive needs a directory.";
    }
    bool used[26] = {};
    for (const DriveEntry& entry : entries) {
        // This test must come before used is indexed: it limits the index to 2 for C up to 25 for
        // Z.
        if (entry.letter < 'C' || entry.letter > 'Z') {
            return "Only the drives C: to Z: can be mapped.";
        }
        const std::string drive = std::string(1, entry.letter) + ":";
        if (used[entry.letter - 'A']) {
            return "Drive " + drive + " is given twice.";
        }
        used[entry.letter - 'A'] = true;
        if (entry.directory.empty() || entry.directory.front() != '/') {
            return "The directory of drive " + drive + " must be an absolute path.";
        }
        // entry_lines writes each entry as one line, so a line break in the value would split it
        // into two.
        if (!ini_value_valid(entry.directory)) {
            return "The directory of drive " + drive + " cannot hold a line break.";
        }
    }
    return {};
}

// Copies the text line by line, leaves out the old entries of drives sections and puts the new
// ones right after the first such header. With D=/b, the lines [Drives], C=/a, ; note, [X] become
// [Drives], D=/b, ; note, [X].
std::string drives_ini_with(std::string_view existing, const std::vector<DriveEntry>& entries) {
    const std::string lines = entry_lines(entries);
    std::string text;
    bool in_drives = false;
    bool written = false;
    while (!existing.empty()) {
        const size_t end = existing.find('\n');
        const std::string_view line = existing.substr(0, end);
        // A last line without a newline uses up the rest; it gets a newline in the result.
        existing.remove_prefix(end == std::string_view::npos ? existing.size() : end + 1);
        if (is_section_header(line)) {
            in_drives = is_drives_header(line);
        } else if (in_drives && !is_kept_in_section(line)) {
            continue;
        }
        text.append(line);
        text += '\n';
        // written keeps the entries from being repeated under a second drives header, whose own
        // old entries are still dropped.
        if (in_drives && is_section_header(line) && !written) {
            text += lines;
            written = true;
        }
    }
    // Without a drives section, one is added at the end, after a blank line unless the text is
    // empty.
    if (!written) {
        text += text.empty() ? "" : "\n";
        text += "[Drives]\n" + lines;
    }
    return text;
}

std::string write_drives_ini(const std::vector<DriveEntry>& entries) {
    const std::string directory = config_directory();
    if (directory.empty()) {
        return "The drives cannot be saved: no home directory is known for the configuration "
               "directory.";
    }
    const std::string path = directory + "/drives.ini";
    std::string existing;
    // Only a file that was read whole or is missing goes on to be replaced. In the other cases its
    // remaining sections and comments could not be carried over, so the function stops before
    // changing anything.
    switch (read_small_file(path, largest_drives_ini, existing)) {
        case FileRead::missing:
            existing.clear();
            break;
        case FileRead::read:
            break;
        case FileRead::too_long:
            return path + " is longer than 64 KiB, so it is not replaced.";
        case FileRead::unreadable:
            return path + " cannot be read, or is not a regular file, so it is not replaced.";
    }
    // The directory has to exist before the file can be put in it, and a new user may have none
    // yet.
    if (std::string problem = make_directories(directory); !problem.empty()) {
        return problem + ".";
    }
    const Replaced written = replace_own_file(path, drives_ini_with(existing, entries), 0600);
    if (!written.done) {
        return written.failure + ".";
    }
    return {};
}

}  // namespace qtview
