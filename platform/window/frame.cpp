// SPDX-License-Identifier: MIT
// Frames (dialogs): the system menu they get, minimising and restoring, the default dialog
// processing (WinDefDlgProc; its table is in win_api.h) and the frame's input: Esc, F1, close,
// minimise, restore.
//
// Threads: main thread only.
#include "platform/window/frame.h"

#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win_api.h"

namespace winmodel {
namespace {

// Builds a frame's system menu, keeps its minimised state and turns user actions into messages.
// The input functions, such as press_escape and close_frame, go through frame_input, which sends
// one message to the frame. WinDefDlgProc gives the default reaction: closing passes through
// SC_CLOSE, a posted WM_CLOSE and a posted WM_COMMAND with DID_CANCEL before WinDismissDlg ends
// the dialog, so a dialog procedure can step in at each stage. Minimise and restore act at once
// through set_frame_minimized.
MenuEntry system_item(USHORT command, const char* text) {
    return {MENUITEM{0, static_cast<USHORT>(MIS_TEXT | MIS_SYSCOMMAND), 0, command, 0, 0}, text};
}

// The id alone is not enough: the control must be a button, and its kind bits must say push
// button. The mask is needed because other style bits share the same word.
bool has_cancel_push_button(HWND dialog) {
    const Window* button = find_window(WinWindowFromID(dialog, DID_CANCEL));
    return button != nullptr && button->kind() == WindowKind::Button &&
           (button->style & BS_KIND_MASK) == BS_PUSHBUTTON;
}

// Key-up messages are ruled out so that pressing and releasing Esc cancels once, not twice. The
// flags are in the low half of mp1, the virtual key in the high half of mp2.
bool is_escape(MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    return (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC;
}

// Posts rather than sends, so the handler that asks for the command returns before the dialog sees
// WM_COMMAND.
bool post_command(HWND dialog, USHORT command, USHORT source) {
    return WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(source, FALSE)) ==
           TRUE;
}

bool frame_input(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return run_input(dialog, [=](Window& window) {
        if (window.kind() != WindowKind::Frame) {
            return false;
        }
        // The reply is dropped: true means the message was sent to a frame, not that the frame
        // acted on it. A refused minimise still gives true.
        send(window.handle, msg, mp1, mp2);
        return true;
    });
}

}  // namespace

void create_frame_controls(HWND frame, ULONG frame_flags) {
    // Without FCF_SYSMENU no menu exists at all, so FCF_MINBUTTON alone adds nothing here.
    if (!(frame_flags & FCF_SYSMENU)) {
        return;
    }
    // The menu is two windows, and their order matters: the bar comes first because the pull-down
    // needs its handle as parent, and the bar's single item is added last because it needs the
    // pull-down's handle.
    Window system_menu;
    system_menu.parent = frame;
    system_menu.owner = frame;
    system_menu.id = FID_SYSMENU;
    system_menu.style = WS_VISIBLE;
    system_menu.state = MenuState{};
    const HWND menu = add_window(std::move(system_menu));

    MenuState items;
    items.items.push_back(system_item(SC_RESTORE, "~Restore"));
    items.items.push_back(system_item(SC_MOVE, "~Move"));
    if (frame_flags & FCF_MINBUTTON) {
        items.items.push_back(system_item(SC_MINIMIZE, "Mi~nimize"));
    }
    items.items.push_back(system_item(SC_CLOSE, "~Close"));
    // Positions are numbered once the list is complete, so the optional item leaves no gap: Close
    // is at 3 with Minimize and at 2 without.
    for (size_t i = 0; i < items.items.size(); ++i) {
        items.items[i].item.iPosition = static_cast<SHORT>(i);
    }
    Window pull_down;
    pull_down.parent = menu;
    pull_down.owner = frame;
    pull_down.id = SC_SYSMENU;
    pull_down.state = std::move(items);
    const HWND pull_down_handle = add_window(std::move(pull_down));

    const MENUITEM top{
        0, static_cast<USHORT>(MIS_SUBMENU | MIS_SYSCOMMAND), 0, SC_SYSMENU, pull_down_handle, 0};
    // The local system_menu was moved from, so the live window is reached through its handle.
    std::get<MenuState>(find_window(menu)->state).items.push_back({top, ""});
}

bool set_frame_minimized(Window& frame, bool minimize) {
    FrameState& state = std::get<FrameState>(frame.state);
    // A request for the present state sends no WM_MINMAXFRAME.
    if (state.minimized == minimize) {
        return false;
    }
    // The fields follow the order of SWP, with height before width and y before x. The record is a
    // local, so its address may only go out in a message that is sent, never in one that is
    // posted.
    SWP swp{minimize ? SWP_MINIMIZE : SWP_RESTORE,
            frame.cy,
            frame.cx,
            frame.y,
            frame.x,
            0,
            frame.handle};
    if (send(frame.handle, WM_MINMAXFRAME, MPFROMP(&swp), MPVOID) != nullptr) {
        return false;
    }
    // Set only after the frame has agreed, so code handling WM_MINMAXFRAME still sees the old
    // state.
    state.minimized = minimize;
    changed(frame, Change::Style);
    return true;
}

HWND frame_of(HWND hwnd) {
    // Follows parents, not owners, so a control leads to its own dialog and not to the frame that
    // owns that dialog. An unknown handle ends the walk at once with 0.
    for (Window* w = find_window(hwnd); w != nullptr; w = find_window(w->parent)) {
        if (w->kind() == WindowKind::Frame) {
            return w->handle;
        }
    }
    return 0;
}

bool press_escape(HWND dialog) {
    // The halves must match what is_escape unpacks: the flag in the low half of mp1 and VK_ESC in
    // the high half of mp2.
    return frame_input(dialog, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_ESC));
}

bool press_help_key(HWND dialog) {
    return frame_input(dialog, WM_HELP, MPFROMSHORT(0), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

bool close_frame(HWND dialog) {
    return frame_input(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

bool minimize_frame(HWND dialog) {
    return frame_input(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

bool restore_frame(HWND dialog) {
    return frame_input(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

}  // namespace winmodel

using namespace winmodel;

MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* window = find_window(dialog);
    if (window == nullptr || window->kind() != WindowKind::Frame) {
        return nullptr;
    }
    switch (msg) {
        case WM_COMMAND:
            // The command id becomes the dialog's result, so each WM_COMMAND that a dialog
            // procedure passes on to here dismisses the dialog.
            WinDismissDlg(dialog, SHORT1FROMMP(mp1));
            return nullptr;
        case WM_CHAR:
            if (!is_escape(mp1, mp2)) {
                return MRFROMSHORT(FALSE);
            }
            // DID_CANCEL is posted either way; only the source differs, so that Esc looks like a
            // press of the Cancel button where the dialog has one.
            post_command(dialog, DID_CANCEL,
                         has_cancel_push_button(dialog) ? CMDSRC_PUSHBUTTON : CMDSRC_OTHER);
            return MRFROMSHORT(TRUE);
        case WM_CLOSE:
            post_command(dialog, DID_CANCEL, CMDSRC_OTHER);
            return nullptr;
        case WM_SYSCOMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case SC_CLOSE:
                    WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
                    break;
                case SC_MINIMIZE:
                    set_frame_minimized(*window, true);
                    break;
                case SC_RESTORE:
                    set_frame_minimized(*window, false);
                    break;
                default:
                    break;
            }
            return nullptr;
        case WM_HELP:
            show_help_for_focus(dialog);
            return nullptr;
        case WM_SETICON:
            std::get<FrameState>(window->state).icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
            changed(*window, Change::Icon);
            return MRFROMSHORT(TRUE);
        default:
            return nullptr;
    }
}
