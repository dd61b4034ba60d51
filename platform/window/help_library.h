// SPDX-License-Identifier: MIT
// The help library: the file of help panels (FILEWARD.HLP), read when a help instance is created.
//
// File format (text, lines ended by LF; a CR before the LF is dropped):
//   - lines before the first panel line are a comment and ignored;
//   - ".panel <id> <title>" starts panel <id> (decimal, 1 to 65535) with the title, which is
//     the rest of the line after one blank;
//   - every following line up to the next panel line is a line of that panel's text;
//   - a panel id given twice, a bad id, or a file over 1 MiB makes the library unreadable.
//
// Threads: main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/window/win_types.h"

namespace winmodel {

struct HelpPanel {
    std::string title;
    std::string text;  // lines joined by LF, without a final LF
};

struct HelpLibrary {
    std::map<USHORT, HelpPanel> panels;
};

// Parses the library text; false when it breaks the format.
bool parse_help_library(const std::string& text, HelpLibrary& out);

// Finds the library: a name holding a '/' is a path; any other name is looked for beside the
// program's executable, then in ../share/fileward from there. Returns the path, or "".
std::string find_help_library(const std::string& name);

// find_help_library and parse_help_library; false when the file is missing or unreadable.
bool load_help_library(const std::string& name, HelpLibrary& out);

}  // namespace winmodel
