// SPDX-License-Identifier: MIT
// INI text, the format of the files in the configuration directory (drives.ini, profile.ini).
//
//   [Section]      starts a section; its name is everything between the brackets
//   Key=Value      an entry of the section above it: the key is everything before the first '=',
//                  the value everything after it, both kept exactly as written (blanks included)
//   ;text  #text   comments; they and blank lines are read over and not written back
//
// Lines end with a line feed; the carriage returns before it are dropped (all of them, so that
// no value ends in one that its formatted line would lose). Section names and keys
// compare without regard to ASCII case; sections of the same name are read as one, and of several
// equal keys in a section the first is the one that is read and changed. Any other line is damage:
// an entry before the first section, a line without '=', an empty key, a '[' line without its
// closing ']', a NUL byte. Damaged lines are skipped; everything else of the text is still read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct IniEntry {
    std::string key;    // never empty; no '=' and no line end in it
    std::string value;  // no line end in it
    size_t line = 0;    // its line in the text it was read from (from 1); 0 when set by ini_set
};

struct IniSection {
    std::string name;               // no ']' and no line end in it
    std::vector<IniEntry> entries;  // in file order
};

struct IniText {
    std::vector<IniSection> sections;  // in file order
};

// Reads text into ini (which is emptied first). Returns false when some line was damaged; when
// damaged_lines is given, it receives the number (from 1) of each damaged line, in order.
bool parse_ini(std::string_view text, IniText& ini, std::vector<size_t>* damaged_lines = nullptr);

// The text of ini in the layout above, one line per section header and per entry, each ended by a
// line feed, with a blank line between sections. parse_ini of it gives ini back.
std::string format_ini(const IniText& ini);

// Whether two section names or keys are the same name (ASCII case not regarded).
bool ini_same_name(std::string_view a, std::string_view b);

// The value of key in section, or null when either is missing.
const std::string* ini_find(const IniText& ini, std::string_view section, std::string_view key);

// Whether a section name, a key or a value can be written so that it reads back unchanged.
bool ini_section_name_valid(std::string_view name);
bool ini_key_valid(std::string_view key);
bool ini_value_valid(std::string_view value);

// Sets key in section to value, adding the entry at the end of the section and the section at the
// end of the text when missing. The three texts must be valid (above).
void ini_set(IniText& ini, std::string_view section, std::string_view key, std::string_view value);

// Removes every entry of key from section; with key empty, removes the whole section. Missing ones
// are ignored.
void ini_remove(IniText& ini, std::string_view section, std::string_view key);
