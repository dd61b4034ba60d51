// SPDX-License-Identifier: MIT
// What the Qt view shows beyond the model's texts: a mnemonic for every control whose text has
// none (the model's texts stay as they are; a text with its own '~' keeps it), and names for the
// controls that have no label to be named after. The letters are chosen so that no two controls
// of a dialog share one, and none takes a letter of the program's own mnemonics (Start, Cancel,
// Exit, Options, Help, About's OK).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <string>

#include "platform/window/model.h"

namespace qtview {

// The context menu of the lists of lines (list_menu.h), in Qt's mnemonic form.
constexpr const char* copy_lines_item = "&Copy";
constexpr const char* select_all_lines_item = "Select &all";
constexpr const char* copy_path_item = "Copy &path";
constexpr const char* open_folder_item = "&Open containing folder";

// The text in Qt's mnemonic form ("&Add/Del"): the model's own mnemonic when it has one, else the
// view's for that text, else the text itself.
QString shown_text(const std::string& text);

// The view's name for a control without a label (the drive list: "Drives"), or empty.
QString unlabelled_name(const winmodel::Window& control);
// The Alt key of such a control's name ('D' for the drive list), or 0.
QChar unlabelled_mnemonic(const winmodel::Window& control);

// The drive list's context menu item, which opens the program's Drives dialog: "&Drives...".
QString drive_list_menu_text();

// Whether the list is the drive list, whose items are drives ("[-C-]").
bool is_drive_list(const winmodel::Window& control);
// The description of a drive list item: "Drive C: /srv/apps" from the drive map; empty for
// an item that is no drive or a drive the map does not have.
QString drive_item_description(const std::string& item);

}  // namespace qtview
