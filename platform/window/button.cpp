// SPDX-License-Identifier: MIT
// Push buttons and check boxes: BM_QUERYCHECK, BM_SETCHECK and BM_CLICK, and the click and
// toggle input. A push button posts WM_COMMAND (id, CMDSRC_PUSHBUTTON) to its owner, a help-style
// push button WM_HELP instead; a check box sends WM_CONTROL (id, BN_CLICKED), and an automatic
// check box flips its check first.
//
// Threads: main thread only.
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win_api.h"

namespace winmodel {
namespace {

bool is_push_button(const Window& window) {
    return (window.style & BS_KIND_MASK) == BS_PUSHBUTTON;
}

bool is_check_box(const Window& window) {
    const ULONG kind = window.style & BS_KIND_MASK;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

void click(Window& window) {
    if (is_push_button(window)) {
        const ULONG msg = (window.style & BS_HELP) ? WM_HELP : WM_COMMAND;
        WinPostMsg(window.owner, msg, MPFROMSHORT(window.id),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
    }
    if ((window.style & BS_KIND_MASK) == BS_AUTOCHECKBOX) {
        std::get<ButtonState>(window.state).checked ^= 1;
        changed(window, Change::Check);
    }
    notify_owner(window, BN_CLICKED);
}

}  // namespace

MRESULT button_message(Window& window, ULONG msg, MPARAM mp1, MPARAM) {
    ButtonState& state = std::get<ButtonState>(window.state);
    switch (msg) {
        case BM_QUERYCHECK:
            return MRFROMSHORT(state.checked);
        case BM_SETCHECK: {
            if (!is_check_box(window)) {
                return MRFROMSHORT(0);
            }
            const USHORT previous = state.checked;
            state.checked = SHORT1FROMMP(mp1) != 0 ? 1 : 0;
            if (state.checked != previous) {
                changed(window, Change::Check);
            }
            return MRFROMSHORT(previous);
        }
        case BM_CLICK:
            click(window);
            return nullptr;
        default:
            return nullptr;
    }
}

bool click_button(HWND button) {
    return run_input(button, [](Window& window) {
        if (window.kind() != WindowKind::Button) {
            return false;
        }
        click(window);
        return true;
    });
}

bool toggle_check_box(HWND check_box) {
    return run_input(check_box, [](Window& window) {
        if (window.kind() != WindowKind::Button || !is_check_box(window)) {
            return false;
        }
        click(window);
        return true;
    });
}

}  // namespace winmodel
