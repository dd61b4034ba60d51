// SPDX-License-Identifier: MIT
// Menus: MM_INSERTITEM, MM_DELETEITEM, MM_QUERYITEM, MM_QUERYITEMCOUNT, MM_ITEMIDFROMPOSITION and
// MM_ITEMPOSITIONFROMID, and choosing an item. A chosen text item posts WM_COMMAND (id,
// CMDSRC_MENU) to the owner of the menu holding it, or WM_SYSCOMMAND when it has MIS_SYSCOMMAND.
// Messages that take "include submenus" look into the pull-downs of MIS_SUBMENU items as well.
//
// Threads: main thread only.
#include <cstring>

#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win_api.h"

namespace winmodel {
namespace {

constexpr size_t max_items = 1000;  // a menu is a handful of items; more is a caller's fault

struct Found {
    Window* menu = nullptr;  // the menu that holds the item
    size_t index = 0;
};

// The item with the id in the menu, or with submenus in its pull-downs too (depth-limited, so a
// menu given as its own pull-down cannot loop).
Found find_item(Window& menu, USHORT id, bool submenus, int depth = 0) {
    MenuState& state = std::get<MenuState>(menu.state);
    for (size_t i = 0; i < state.items.size(); ++i) {
        if (state.items[i].item.id == id) {
            return {&menu, i};
        }
    }
    if (submenus && depth < 8) {
        for (const MenuEntry& entry : state.items) {
            Window* sub = find_window(entry.item.hwndSubMenu);
            if (sub != nullptr && sub->kind() == WindowKind::Menu) {
                if (Found found = find_item(*sub, id, true, depth + 1); found.menu != nullptr) {
                    return found;
                }
            }
        }
    }
    return {};
}

void renumber(MenuState& state) {
    for (size_t i = 0; i < state.items.size(); ++i) {
        state.items[i].item.iPosition = static_cast<SHORT>(i);
    }
}

SHORT insert_item(Window& menu, const MENUITEM* item, const char* text) {
    MenuState& state = std::get<MenuState>(menu.state);
    const SHORT count = static_cast<SHORT>(state.items.size());
    if (item == nullptr ||
        (item->iPosition != MIT_END && !(item->iPosition >= 0 && item->iPosition <= count))) {
        return MIT_ERROR;
    }
    if (state.items.size() >= max_items) {
        return MIT_MEMERROR;
    }
    const SHORT at = item->iPosition == MIT_END ? count : item->iPosition;
    const bool has_text = (item->afStyle & MIS_TEXT) && text != nullptr;
    state.items.insert(state.items.begin() + at, MenuEntry{*item, has_text ? text : ""});
    renumber(state);
    changed(menu, Change::Menu);
    return at;
}

}  // namespace

MRESULT menu_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MenuState& state = std::get<MenuState>(window.state);
    const USHORT id = SHORT1FROMMP(mp1);
    const bool submenus = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
        case MM_INSERTITEM:
            return MRFROMSSHORT(insert_item(window, static_cast<const MENUITEM*>(mp1),
                                            static_cast<const char*>(mp2)));
        case MM_DELETEITEM: {
            const Found found = find_item(window, id, submenus);
            if (found.menu == nullptr) {
                return MRFROMSSHORT(static_cast<SHORT>(state.items.size()));
            }
            MenuState& holder = std::get<MenuState>(found.menu->state);
            holder.items.erase(holder.items.begin() + found.index);
            renumber(holder);
            changed(*found.menu, Change::Menu);
            return MRFROMSSHORT(static_cast<SHORT>(state.items.size()));
        }
        case MM_QUERYITEM: {
            const Found found = find_item(window, id, submenus);
            if (found.menu == nullptr || mp2 == nullptr) {
                return MRFROMSHORT(FALSE);
            }
            const MenuState& holder = std::get<MenuState>(found.menu->state);
            std::memcpy(mp2, &holder.items[found.index].item, sizeof(MENUITEM));
            return MRFROMSHORT(TRUE);
        }
        case MM_SETITEMATTR: {
            // The attributes of mask become those of the values; the others stay.
            const Found found = find_item(window, id, submenus);
            if (found.menu == nullptr) {
                return MRFROMSHORT(FALSE);
            }
            const USHORT mask = SHORT1FROMMP(mp2);
            MENUITEM& item = std::get<MenuState>(found.menu->state).items[found.index].item;
            item.afAttribute =
                static_cast<USHORT>((item.afAttribute & ~mask) | (SHORT2FROMMP(mp2) & mask));
            changed(*found.menu, Change::Menu);
            return MRFROMSHORT(TRUE);
        }
        case MM_QUERYITEMCOUNT:
            return MRFROMSSHORT(static_cast<SHORT>(state.items.size()));
        case MM_ITEMIDFROMPOSITION: {
            const SHORT position = static_cast<SHORT>(id);
            if (position < 0 || static_cast<size_t>(position) >= state.items.size()) {
                return MRFROMSSHORT(MIT_ERROR);
            }
            return MRFROMSHORT(state.items[position].item.id);
        }
        case MM_ITEMPOSITIONFROMID: {
            const Found found = find_item(window, id, false);
            return MRFROMSSHORT(found.menu ? static_cast<SHORT>(found.index) : MIT_NONE);
        }
        default:
            return nullptr;
    }
}

bool choose_menu_item(HWND menu, USHORT id) {
    return run_input(menu, [id](Window& window) {
        if (window.kind() != WindowKind::Menu) {
            return false;
        }
        const Found found = find_item(window, id, true);
        if (found.menu == nullptr) {
            return false;
        }
        const MENUITEM& item = std::get<MenuState>(found.menu->state).items[found.index].item;
        if (!(item.afStyle & MIS_TEXT) || (item.afStyle & (MIS_SEPARATOR | MIS_SUBMENU)) ||
            (item.afAttribute & MIA_DISABLED)) {
            return false;
        }
        const ULONG msg = (item.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
        return WinPostMsg(found.menu->owner, msg, MPFROMSHORT(item.id),
                          MPFROM2SHORT(CMDSRC_MENU, FALSE)) == TRUE;
    });
}

}  // namespace winmodel
