// SPDX-License-Identifier: MIT
// Help tables: which help subtable and extended-help panel each dialog has, and which panel each
// control of a subtable has. They are resources of the program (app/resources/help_tables.txt).
//
// Resource format, one statement per line; '#' starts a comment line, blank lines are skipped:
//   HELPTABLE <table id>                          starts a help table
//   WINDOW <window id> <subtable id> <ext panel>  an entry of the help table above it
//   HELPSUBTABLE <subtable id>                    starts a help subtable
//   ITEM <control id> <panel id>                  an entry of the subtable above it
// Numbers are decimal, 0 to 65535.
//
// Threads: main thread only.
#pragma once

#include <map>
#include <string_view>

#include "platform/window/win_types.h"

namespace winmodel {

struct HelpWindowEntry {
    USHORT subtable;   // id of the help subtable of the window's controls
    USHORT ext_panel;  // the window's extended-help panel
};

struct HelpTables {
    std::map<USHORT, HelpWindowEntry> windows;             // window id -> entry
    std::map<USHORT, std::map<USHORT, USHORT>> subtables;  // subtable -> control id -> panel
};

// Reads help table table_id, and the subtables its entries name, from resource text. Returns
// false when the text is malformed or has no such table.
bool parse_help_tables(std::string_view text, USHORT table_id, HelpTables& out);

}  // namespace winmodel
