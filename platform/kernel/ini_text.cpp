// SPDX-License-Identifier: MIT
// INI text: reading, writing and changing it (format in ini_text.h).
#include "platform/kernel/ini_text.h"

#include <algorithm>

// Parses INI text into sections of entries, writes it back, and looks up or changes single
// entries. Names are matched here with only ASCII letters folded, so "Path" equals "PATH" in any
// locale. Parsing merges repeated sections but keeps repeated keys: ini_find and ini_set use the
// first match, ini_remove drops them all. ini_set stores its arguments unchecked; the ini_*_valid
// functions tell beforehand whether a text survives being written and parsed again.
bool ini_same_name(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

namespace {

// The explicit length 3 is needed because a view built from the bare literal would end before its
// NUL.
bool has_line_end_or_nul(std::string_view text) {
    return text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

// The result points into ini.sections, so adding or removing a section can invalidate it.
IniSection* find_section(IniText& ini, std::string_view name) {
    for (IniSection& section : ini.sections) {
        if (ini_same_name(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

}  // namespace

// Damaged lines are skipped and parsing goes on. Their numbers, counted from 1 with blank and
// comment lines included, are appended to damaged_lines, which is not cleared first.
bool parse_ini(std::string_view text, IniText& ini, std::vector<size_t>* damaged_lines) {
    ini.sections.clear();
    bool intact = true;
    IniSection* current = nullptr;
    size_t number = 0;
    const auto damaged = [&] {
        intact = false;
        if (damaged_lines != nullptr) {
            damaged_lines->push_back(number);
        }
    };
    while (!text.empty()) {
        ++number;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // Comments were skipped above, so a NUL inside one does not count as damage.
        if (line.find('\0') != std::string_view::npos) {
            damaged();
            continue;
        }
        if (line[0] == '[') {
            // The first ']' must end the line, so "[a]b" and "[a]]" are both damaged.
            size_t close = line.find(']');
            if (close == std::string_view::npos || close + 1 != line.size()) {
                damaged();
                // Entries after a bad header must not land in the section before it; they count as
                // damaged until the next good header.
                current = nullptr;
                continue;
            }
            std::string_view name = line.substr(1, close - 1);
            // A repeated header continues the earlier section, which keeps its first spelling.
            current = find_section(ini, name);
            if (current == nullptr) {
                current = &ini.sections.emplace_back(IniSection{std::string(name), {}});
            }
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c"; spaces are kept on
        // both sides.
        size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos || equals == 0) {
            damaged();
            continue;
        }
        current->entries.push_back(IniEntry{std::string(line.substr(0, equals)),
                                            std::string(line.substr(equals + 1)), number});
    }
    return intact;
}

std::string format_ini(const IniText& ini) {
    std::string text;
    for (const IniSection& section : ini.sections) {
        if (!text.empty()) {
            text += '\n';
        }
        text += '[' + section.name + "]\n";
        for (const IniEntry& entry : section.entries) {
            text += entry.key + '=' + entry.value + '\n';
        }
    }
    return text;
}

const std::string* ini_find(const IniText& ini, std::string_view section, std::string_view key) {
    for (const IniSection& candidate : ini.sections) {
        if (!ini_same_name(candidate.name, section)) {
            continue;
        }
        for (const IniEntry& entry : candidate.entries) {
            if (ini_same_name(entry.key, key)) {
                return &entry.value;
            }
        }
        // The first section of that name decides; a later one of the same name is not searched.
        return nullptr;
    }
    return nullptr;
}

bool ini_section_name_valid(std::string_view name) {
    return name.find(']') == std::string_view::npos && !has_line_end_or_nul(name);
}

bool ini_key_valid(std::string_view key) {
    // Refuses what parse_ini would take for a header or a comment, or split at an earlier '='.
    return !key.empty() && key[0] != '[' && key[0] != ';' && key[0] != '#' &&
           key.find('=') == std::string_view::npos && !has_line_end_or_nul(key);
}

bool ini_value_valid(std::string_view value) {
    return !has_line_end_or_nul(value);
}

void ini_set(IniText& ini, std::string_view section, std::string_view key, std::string_view value) {
    IniSection* target = find_section(ini, section);
    if (target == nullptr) {
        target = &ini.sections.emplace_back(IniSection{std::string(section), {}});
    }
    for (IniEntry& entry : target->entries) {
        if (ini_same_name(entry.key, key)) {
            // Only the value changes; the entry keeps its place and the spelling of its key.
            entry.value = value;
            return;
        }
    }
    target->entries.push_back(IniEntry{std::string(key), std::string(value)});
}

void ini_remove(IniText& ini, std::string_view section, std::string_view key) {
    IniSection* target = find_section(ini, section);
    if (target == nullptr) {
        return;
    }
    if (key.empty()) {
        // An empty key removes the whole section; the pointer's distance from data() is its index
        // in the vector.
        ini.sections.erase(ini.sections.begin() + (target - ini.sections.data()));
        return;
    }
    // Erasing every match keeps a later duplicate from showing up in ini_find once the first is
    // gone.
    std::erase_if(target->entries,
                  [&](const IniEntry& entry) { return ini_same_name(entry.key, key); });
}
