// SPDX-License-Identifier: MIT
// The state records of the control kinds that hold no more than a few fields. The list-holding
// controls keep their items in ListItems (list_items.h); frames and help instances have records
// of their own (frame.h, help_manager.h).
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/window/list_items.h"
#include "platform/window/win_types.h"

namespace winmodel {

// A list box (list_box.cpp).
struct ListBoxState {
    ListItems list;
};

// A combo box (combo_box.cpp): a list and an entry field whose text is the window's text.
struct ComboBoxState {
    ListItems list;
    USHORT text_limit = 32;  // the entry text never holds more characters
};

// An entry field (entry_field.cpp); the text is the window's text.
struct EntryFieldState {
    USHORT text_limit = 32;  // the text never holds more characters
};

// A push button or check box (button.cpp).
struct ButtonState {
    USHORT checked = 0;  // check boxes: 0 or 1
};

// A static text, filled rectangle or icon (static_control.cpp).
struct StaticState {
    HPOINTER icon = 0;  // SS_ICON: the pointer shown
};

// One menu item: the MENUITEM fields and its text.
struct MenuEntry {
    MENUITEM item;  // iPosition is kept equal to the entry's place in its menu
    std::string text;
};

// A menu (menu.cpp): items in position order.
struct MenuState {
    std::vector<MenuEntry> items;
};

}  // namespace winmodel
