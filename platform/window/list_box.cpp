// SPDX-License-Identifier: MIT
// List box: its messages (the list messages of list_items.h) and the item-selection input. A
// change of the selection, by message or by the user, sends WM_CONTROL (id, LN_SELECT) to the
// owner after the list is consistent.
//
// Threads: main thread only.
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win_messages.h"

namespace winmodel {

MRESULT list_box_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ListBoxState& state = std::get<ListBoxState>(window.state);
    const ListReply reply = list_message(state.list, msg, mp1, mp2);
    if (reply.items_changed) {
        changed(window, Change::Items);
    }
    if (reply.selection_changed) {
        notify_owner(window, LN_SELECT);
    }
    return reply.result;
}

bool select_list_item(HWND list, LONG index, bool select) {
    return run_input(list, [&](Window& window) {
        if (window.kind() == WindowKind::ComboBox) {
            return select && combo_select_by_user(window, index);
        }
        auto* state = std::get_if<ListBoxState>(&window.state);
        if (state == nullptr || !list_select(state->list, index, select)) {
            return false;
        }
        changed(window, Change::Items);
        notify_owner(window, LN_SELECT);
        return true;
    });
}

bool enter_list(HWND list) {
    return run_input(list, [](Window& window) {
        if (window.kind() != WindowKind::ListBox) {
            return false;
        }
        notify_owner(window, LN_ENTER);
        return true;
    });
}

}  // namespace winmodel
