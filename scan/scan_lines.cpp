// SPDX-License-Identifier: MIT
// The lines of a scan (see scan_lines.h); their texts are in scan_texts.h.
#include "scan/scan_lines.h"

#include "scan/file_crc16.h"
#include "scan/scan_texts.h"
#include "scan/shown_name.h"

// Fills the fixed texts of a scan into finished lines. Names, paths and patterns go through
// shown_name before they enter a line. The texts of files and drives are then filled by
// format_line, while the thread lines are joined piece by piece. A file's outcome becomes a
// FileLines, whose empty error means that the status list alone gets a line.
std::string format_line(std::string_view format, std::string_view text) {
    // Without a "%s", at is npos, so substr takes the whole format and text is dropped. The
    // inserted text is not searched again: a name holding "%s" stays as it is.
    const size_t at = format.find("%s");
    std::string line(format.substr(0, at));
    if (at != std::string_view::npos) {
        line.append(text);
        line.append(format.substr(at + 2));
    }
    return line;
}

namespace {

// The same text in both lists.
FileLines both(const char* format, std::string_view name) {
    std::string line = format_line(format, shown_name(name));
    return FileLines{line, line};
}

}  // namespace

FileLines check_result_lines(CheckResult result, std::string_view name,
                             std::string_view full_path) {
    switch (result) {
        case CHECK_CREATED:
            // The one outcome that names the full path and leaves error empty.
            return FileLines{format_line(created_line, shown_name(full_path)), {}};
        case CHECK_CHANGED:
            return both(changed_line, name);
        case CHECK_INSERT_FAILED:
            return both(insert_failed_line, name);
        case CHECK_DELETE_FAILED:
            return both(delete_failed_line, name);
        case CHECK_REPLACE_FAILED:
            return both(replace_failed_line, name);
        case CHECK_REPLACED:
            return both(replaced_line, name);
        case CHECK_UNCHANGED:
            break;
    }
    return {};
}

FileLines unreadable_file_lines(uint16_t crc_result, std::string_view name) {
    switch (crc_result) {
        case FILE_CRC16_OPEN_FAILED:
            return both(open_failed_line, name);
        case FILE_CRC16_CHANGED:
            return both(changed_file_line, name);
        // Every other value ends here, even a good CRC, so call this only once the CRC has failed.
        default:
            return both(read_failed_line, name);
    }
}

FileLines removed_file_lines(std::string_view name, std::string_view full_path, bool deleted) {
    FileLines lines = both(removed_line, name);
    // The error line keeps the plain removed text.
    if (deleted) {
        lines.status = format_line(removed_entry_line, shown_name(full_path));
    }
    return lines;
}

FileLines name_too_long_lines(std::string_view name) {
    return both(name_too_long_line, name);
}

std::string drive_unavailable_text(char letter) {
    // The '\0' is needed, since the conversion to string_view looks for the end: 'C' gives "C:".
    const char drive[] = {letter, ':', '\0'};
    return format_line(drive_unavailable_line, drive);
}

std::string thread_started_line(std::string_view pattern) {
    std::string line(thread_started_prefix);
    line.append(shown_name(pattern));
    return line;
}

std::string thread_finished_line(std::string_view pattern, int64_t files) {
    std::string line(thread_finished_prefix);
    line.append(shown_name(pattern));
    line.append(thread_finished_count);
    line.append(std::to_string(files));
    line.append(thread_finished_suffix);
    return line;
}
