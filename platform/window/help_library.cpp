// SPDX-License-Identifier: MIT
// The help library reader and finder (format in help_library.h).
//
// Threads: main thread only.
#include "platform/window/help_library.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace winmodel {
namespace {

// Finds, reads and parses the help library. load_help_library gets a path from find_help_library,
// checks the file's size, reads it whole and passes the text to parse_help_library. Parsing fills
// a local library and moves it to the caller only at the end, so a failed load leaves the caller's
// object as it was. The limit is 1,048,576 bytes, and a file of exactly that size still passes.
constexpr std::uintmax_t max_library_size = 1 << 20;
// The final blank is part of the match: a line ".panels" or a bare ".panel" is ordinary text, not
// a panel line.
constexpr std::string_view panel_line = ".panel ";

// The directory of the running executable, or "" when it cannot be read.
std::filesystem::path executable_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool is_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Reads ".panel <id> <title>"; false when the id is not 1 to 65535.
bool read_panel_line(std::string_view line, USHORT& id, std::string& title) {
    // The caller has already matched the prefix; without that check this could remove more than
    // the line holds.
    line.remove_prefix(panel_line.size());
    unsigned value = 0;
    // Parsed into a type wider than USHORT so that 70000 is seen and refused instead of wrapping
    // to 4464. from_chars skips no blanks and takes no sign, so the digits must follow the prefix
    // directly.
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || value == 0 || value > 0xFFFF ||
        (end != line.data() + line.size() && *end != ' ')) {
        return false;
    }
    id = static_cast<USHORT>(value);
    // Index of the blank after the id. For "5 Files" it is 1 and the title starts at 2; for "5" it
    // equals the length and the title is empty.
    const size_t rest = static_cast<size_t>(end - line.data());
    title = rest < line.size() ? std::string(line.substr(rest + 1)) : std::string();
    return true;
}

}  // namespace

bool parse_help_library(const std::string& text, HelpLibrary& out) {
    HelpLibrary library;
    HelpPanel* panel = nullptr;
    bool first_line_of_panel = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with(panel_line)) {
            USHORT id = 0;
            std::string title;
            if (!read_panel_line(line, id, title) || library.panels.count(id) != 0) {
                return false;
            }
            // The pointer stays good while later panels are added, because std::map does not move
            // its elements.
            panel = &library.panels[id];
            panel->title = std::move(title);
            first_line_of_panel = true;
        } else if (panel != nullptr) {
            // The LF goes before each line except the first, so the text has no final LF. A flag
            // is used rather than a test for empty text because a blank first line counts: "" and
            // then "a" give "\na".
            if (!first_line_of_panel) {
                panel->text += '\n';
            }
            panel->text += line;
            first_line_of_panel = false;
        }
    }
    out = std::move(library);
    return true;
}

std::string find_help_library(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    // A path is taken as given: if it names no regular file, the search ends here and the
    // executable's directory is not tried.
    if (name.find('/') != std::string::npos) {
        return is_file(name) ? name : std::string();
    }
    const std::filesystem::path dir = executable_dir();
    if (dir.empty()) {
        return {};
    }
    // The first match wins, so a copy beside the program hides the shared one. For a program in
    // /usr/bin the second candidate is /usr/bin/../share/fileward.
    for (const std::filesystem::path& candidate :
         {dir / name, dir / ".." / "share" / "fileward" / name}) {
        if (is_file(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

bool load_help_library(const std::string& name, HelpLibrary& out) {
    const std::string path = find_help_library(name);
    std::error_code ec;
    // The size is checked before reading, so an oversized file is never loaded into memory. The
    // error_code form reports a file that vanished since the search as a failure instead of
    // throwing.
    if (path.empty() || std::filesystem::file_size(path, ec) > max_library_size || ec) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file that opens is a valid library without panels.
    return file.is_open() && parse_help_library(text.str(), out);
}

}  // namespace winmodel
