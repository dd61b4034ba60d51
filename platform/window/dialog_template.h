// SPDX-License-Identifier: MIT
// Dialog templates: the frame and controls of a dialog, read from the resource
// "dialog_<id>.dlg" (app/resources/).
//
// Resource format, one window per line; blank lines and lines beginning with '#' are skipped:
//   DIALOG <id> <x> <y> <cx> <cy> "<title>" [style ...]      the first line: the frame
//   <kind> <id> <x> <y> <cx> <cy> "<text>" [style ...]       each following line: a control
// <kind> is LISTBOX, COMBOBOX, ENTRYFIELD, PUSHBUTTON, AUTOCHECKBOX, TEXT (static text),
// FILLRECT (filled rectangle) or ICON (static icon; its text is the pointer resource id).
// Numbers are decimal; an id of -1 is a control nobody addresses (0xFFFF). Positions and sizes
// are dialog units, origin at the lower left of the parent. In a text, \" is a quote and \\ a
// backslash. Styles are the names of the WS_*, FS_*, FCF_*, LS_*, CBS_*, ES_*, BS_*, and DT_*
// constants (table in dialog_template.cpp). Every control is created visible; WS_DISABLED makes
// it disabled at creation. The frame is shown by WinProcessDlg, or at once with WS_VISIBLE.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window/model.h"

namespace winmodel {

struct ControlTemplate {
    WindowKind kind;  // ListBox, ComboBox, EntryField, Button or Static
    USHORT id;
    LONG x, y, cx, cy;
    ULONG style;  // including the kind's base style (BS_*, SS_*) and WS_VISIBLE
    std::string text;
};

struct DialogTemplate {
    USHORT id;
    LONG x, y, cx, cy;
    ULONG style;        // WS_* and FS_*
    ULONG frame_flags;  // FCF_*
    std::string title;
    std::vector<ControlTemplate> controls;  // in template order
};

// Parses template text. On failure returns false with a message naming the line in error.
bool parse_dialog_template(std::string_view text, DialogTemplate& out, std::string& error);

// Reads template id from the program's resources; false when it is missing or malformed.
bool load_dialog_template(USHORT id, DialogTemplate& out);

}  // namespace winmodel
