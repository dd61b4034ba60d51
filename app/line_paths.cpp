// SPDX-License-Identifier: MIT
// The paths the lines of the main window's lists name (see line_paths.h).
#include "app/line_paths.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/shell_ids.h"
#include "platform/kernel/host_path.h"
#include "scan/scan_texts.h"
#include "scan/shown_name.h"

namespace {

// The line formats whose "%s" is the file's full program path (status list) or its name in the
// directory of the line before (error list).
constexpr const char* full_path_formats[] = {created_line, removed_entry_line};
constexpr const char* name_formats[] = {
    changed_line,     insert_failed_line, delete_failed_line, replace_failed_line, replaced_line,
    open_failed_line, read_failed_line,   changed_file_line,  name_too_long_line,  removed_line,
};
// The error lines that say why the directory of the line before could not be walked.
constexpr const char* directory_formats[] = {unsearchable_directory_line, changed_directory_line};

// The raw bytes of a shown text, or nothing when it is no shown form or holds a NUL (no host
// name does).
std::optional<std::string> raw(std::string_view shown) {
    std::string bytes;
    if (!bytes_of_shown_name(shown, &bytes) || bytes.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return bytes;
}

// The text that stands for "%s" in line of one of formats, or nothing. Of several formats that
// fit ("...changed for %s" and "...changed for %s  - CRC replaced"), the one with the longest
// fixed text wins.
template <size_t N>
std::optional<std::string_view> filled_in(std::string_view line, const char* const (&formats)[N]) {
    std::optional<std::string_view> best;
    size_t best_fixed = 0;
    for (const char* format : formats) {
        const std::string_view f(format);
        const size_t at = f.find("%s");
        const std::string_view prefix = f.substr(0, at);
        const std::string_view suffix = f.substr(at + 2);
        if (line.size() > prefix.size() + suffix.size() && line.starts_with(prefix) &&
            line.ends_with(suffix) && prefix.size() + suffix.size() >= best_fixed) {
            best_fixed = prefix.size() + suffix.size();
            best = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
        }
    }
    return best;
}

// A directory line: a drive letter and ':', alone or before a backslash and the path.
bool is_directory_line(std::string_view line) {
    return line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) &&
           line[1] == ':' && (line.size() == 2 || line[2] == '\\');
}

// The text of item index of list, or nothing.
std::optional<std::string> item_text(HWND list, LONG index) {
    const LONG length =
        LONGFROMLISTMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMLISTINDEX(index), MPVOID));
    if (length < 0 || length >= 0xFFFF) {
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROMINDEXANDSIZE(index, static_cast<USHORT>(text.size())),
               MPFROMP(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::string status_line_program_path(std::string_view line) {
    const auto path = filled_in(line, full_path_formats);
    return path ? raw(*path).value_or("") : "";
}

std::string error_line_program_path(std::string_view line, std::string_view line_before) {
    if (is_directory_line(line)) {
        return raw(line).value_or("");
    }
    if (!is_directory_line(line_before)) {
        return {};
    }
    const std::optional<std::string> dir = raw(line_before);
    if (!dir) {
        return {};
    }
    if (std::find(std::begin(directory_formats), std::end(directory_formats), line) !=
        std::end(directory_formats)) {
        return *dir;
    }
    const auto name = filled_in(line, name_formats);
    const std::optional<std::string> raw_name = name ? raw(*name) : std::nullopt;
    return raw_name ? *dir + '\\' + *raw_name : std::string();
}

BOOL query_line_path(HWND dialog, HWND list, ITEMPATH* query) {
    if (query == nullptr || query->index < 0) {
        return FALSE;
    }
    const std::optional<std::string> line = item_text(list, query->index);
    if (!line) {
        return FALSE;
    }
    std::string program_path;
    if (list == WinWindowFromID(dialog, status_list_id)) {
        program_path = status_line_program_path(*line);
    } else if (list == WinWindowFromID(dialog, error_list_id)) {
        const std::optional<std::string> before =
            query->index > 0 ? item_text(list, query->index - 1) : std::string();
        program_path = error_line_program_path(*line, before.value_or(""));
    }
    std::string host;
    if (program_path.empty() || host_path_of(program_path.c_str(), &host) != NO_ERROR) {
        return FALSE;
    }
    query->path = std::move(host);
    return TRUE;
}
