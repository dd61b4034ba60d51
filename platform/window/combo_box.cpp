// SPDX-License-Identifier: MIT
// Combo box (drop-down with an entry field): a list (list_items.h) and an entry text, which is the
// window's text. List messages go to the list; EM_SETTEXTLIMIT and EM_QUERYTEXTLIMIT to the
// entry. Selecting an item, by LM_SELECTITEM or by the user, puts its text into the entry and
// sends WM_CONTROL (id, CBN_LBSELECT) to the owner.
//
// Threads: main thread only.
#include "platform/window/controls.h"
#include "platform/window/model.h"
#include "platform/window/win_messages.h"

namespace winmodel {
namespace {

// The entry takes the text of the selected item (the first, if several).
void show_selection(Window& window) {
    const ListItems& list = std::get<ComboBoxState>(window.state).list;
    for (size_t i = 0; i < list.selected.size(); ++i) {
        if (list.selected[i]) {
            set_entry_text(window, list.texts[i].c_str());
            return;
        }
    }
}

}  // namespace

MRESULT combo_box_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ComboBoxState& state = std::get<ComboBoxState>(window.state);
    if (MRESULT reply = nullptr; text_limit_message(window, state.text_limit, msg, mp1, &reply)) {
        return reply;
    }
    const ListReply reply = list_message(state.list, msg, mp1, mp2);
    if (reply.items_changed) {
        changed(window, Change::Items);
    }
    if (reply.selection_changed) {
        show_selection(window);
        notify_owner(window, CBN_LBSELECT);
    }
    return reply.result;
}

bool combo_select_by_user(Window& window, LONG index) {
    ComboBoxState& state = std::get<ComboBoxState>(window.state);
    if (!list_select(state.list, index, true)) {
        return false;
    }
    changed(window, Change::Items);
    show_selection(window);
    notify_owner(window, CBN_LBSELECT);
    return true;
}

}  // namespace winmodel
