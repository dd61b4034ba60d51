// SPDX-License-Identifier: MIT
// The help table reader (format in help_tables.h).
//
// Threads: main thread only.
#include "platform/window/help_tables.h"

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

namespace winmodel {
namespace {

// One line split at blanks; the word stays empty when the line holds only blanks.
struct Statement {
    std::string word;
    std::vector<USHORT> numbers;
};

// Reads a statement's word and numbers; false for a number that is not 0 to 65535.
bool read_statement(const std::string& line, Statement& out) {
    std::istringstream in(line);
    in >> out.word;
    for (std::string field; in >> field;) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // The end check rejects a field such as "12x", where from_chars stops after 12; 65536 fits
        // an unsigned, so the range test must catch it before the cast.
        if (ec != std::errc() || end != field.data() + field.size() || value > 0xFFFF) {
            return false;
        }
        out.numbers.push_back(static_cast<USHORT>(value));
    }
    return true;
}

}  // namespace

bool parse_help_tables(std::string_view text, USHORT table_id, HelpTables& out) {
    // Everything is collected before table_id is looked up, so a subtable may stand before or
    // after the table that names it.
    std::map<USHORT, std::map<USHORT, HelpWindowEntry>> tables;
    std::map<USHORT, std::map<USHORT, USHORT>> subtables;
    // At most one of the two pointers is set: the heading that entries belong to. Map nodes do not
    // move, so later insertions leave it valid.
    std::map<USHORT, HelpWindowEntry>* table = nullptr;
    std::map<USHORT, USHORT>* subtable = nullptr;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        // getline removes only the '\n', so CRLF text still has its '\r' here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        Statement s;
        if (!read_statement(line, s)) {
            return false;
        }
        if (s.word.empty()) {
            continue;  // blanks only
        }
        const size_t n = s.numbers.size();
        if (s.word == "HELPTABLE" && n == 1) {
            // A repeated id reopens the same table, and a later entry for the same window replaces
            // the earlier one.
            table = &tables[s.numbers[0]];
            subtable = nullptr;
        } else if (s.word == "HELPSUBTABLE" && n == 1) {
            subtable = &subtables[s.numbers[0]];
            table = nullptr;
        } else if (s.word == "WINDOW" && n == 3 && table != nullptr) {
            (*table)[s.numbers[0]] = {s.numbers[1], s.numbers[2]};
        } else if (s.word == "ITEM" && n == 2 && subtable != nullptr) {
            (*subtable)[s.numbers[0]] = s.numbers[1];
        } else {
            return false;
        }
    }
    const auto found = tables.find(table_id);
    if (found == tables.end()) {
        return false;
    }
    // out is first written here, so a false return leaves it as it was.
    out = HelpTables{found->second, {}};
    for (const auto& [window, entry] : found->second) {
        // A subtable that is named but not defined is left out without failing the read.
        if (auto sub = subtables.find(entry.subtable); sub != subtables.end()) {
            out.subtables[entry.subtable] = sub->second;
        }
    }
    return true;
}

}  // namespace winmodel
