// SPDX-License-Identifier: MIT
// The system menu as a Qt menu (see system_menu.h).
//
// Threads: main thread only.
#include "platform/qt/system_menu.h"

#include "platform/window/input.h"
#include "platform/window/win_api.h"

namespace qtview {
namespace {

// Rebuilds a Qt menu from the model's menu entries and sends the user's choice back to the model
// as queued input. fill_system_menu looks up the frame's menu window and passes the pull-down of
// each top entry to add_items, which adds the items and asks offered whether each is enabled. For
// move and restore, offered goes by the item's id and ignores MIA_DISABLED; other items follow
// that attribute.
bool offered(const winmodel::MenuEntry& entry, bool minimized) {
    switch (entry.item.id) {
        case SC_MOVE:
            return false;
        case SC_RESTORE:
            return minimized;
        default:
            return !(entry.item.afAttribute & MIA_DISABLED);
    }
}

void add_items(QMenu& menu, HWND system_menu, const winmodel::MenuState& items, bool minimized,
               ViewContext& context) {
    for (const winmodel::MenuEntry& entry : items.items) {
        if (entry.item.afStyle & MIS_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        // Separators are handled first, because one without MIS_TEXT would be dropped here.
        if (!(entry.item.afStyle & MIS_TEXT) || (entry.item.afStyle & MIS_SUBMENU)) {
            continue;
        }
        QAction* action = menu.addAction(mnemonic_text(entry.text));
        action->setEnabled(offered(entry, minimized));
        action->setCheckable((entry.item.afAttribute & MIA_CHECKED) != 0);
        action->setChecked((entry.item.afAttribute & MIA_CHECKED) != 0);
        // The handle and id are copied, since entry is only a loop reference. The context is held
        // by reference and must outlive the action.
        QObject::connect(action, &QAction::triggered, [&context, system_menu, id = entry.item.id] {
            context.queue_input([system_menu, id] { winmodel::choose_menu_item(system_menu, id); });
        });
    }
}

}  // namespace

void fill_system_menu(QMenu& menu, const winmodel::Window& frame, ViewContext& context) {
    menu.clear();
    const HWND system_menu = WinWindowFromID(frame.handle, FID_SYSMENU);
    const auto* top = winmodel::state_of<winmodel::MenuState>(system_menu);
    if (top == nullptr) {
        return;
    }
    const bool minimized = std::get<winmodel::FrameState>(frame.state).minimized;
    for (const winmodel::MenuEntry& entry : top->items) {
        if (const auto* pull_down =
                winmodel::state_of<winmodel::MenuState>(entry.item.hwndSubMenu)) {
            add_items(menu, system_menu, *pull_down, minimized, context);
        }
    }
}

}  // namespace qtview
