// SPDX-License-Identifier: MIT
// Dialogs from templates: WinLoadDlg builds the frame and its controls from a template and sends
// WM_INITDLG; WinProcessDlg runs it modally until WinDismissDlg; WinDlgBox does both and
// destroys it.
//
// Threads: main thread only.
#include <algorithm>
#include <cstdlib>

#include "platform/window/dialog_template.h"
#include "platform/window/model.h"
#include "platform/window/win_api.h"

using namespace winmodel;

namespace {

// Turns a dialog template into a frame window with child controls, and runs such a frame as a
// modal dialog. WinLoadDlg adds the frame hidden, then its controls, and shows it only after the
// procedure has answered WM_INITDLG. WinProcessDlg and WinDismissDlg meet in the frame's
// FrameState: one loops until the dismissed flag is set, the other sets it together with the
// result. Any message may destroy the dialog, so its state is looked up again by handle after the
// procedure has run.
WindowState state_for(const ControlTemplate& control) {
    switch (control.kind) {
        case WindowKind::ListBox:
            return ListBoxState{ListItems{{}, {}, 0, (control.style & LS_MULTIPLESEL) != 0, 0, {}}};
        case WindowKind::ComboBox:
            return ComboBoxState{};
        case WindowKind::EntryField:
            return EntryFieldState{};
        case WindowKind::Button:
            return ButtonState{};
        default: {
            StaticState state;
            if ((control.style & SS_KIND_MASK) == SS_ICON) {
                // An icon control's text is the decimal number of its pointer: "12" loads pointer
                // 12, and a text without leading digits gives 0.
                state.icon = WinLoadPointer(
                    HWND_DESKTOP, 0,
                    static_cast<USHORT>(std::strtol(control.text.c_str(), nullptr, 10)));
            }
            return state;
        }
    }
}

HWND add_control(HWND frame, const ControlTemplate& control) {
    // The frame is owner as well as parent, so a button's WM_COMMAND and the controls' WM_CONTROL
    // go to the dialog.
    Window window{.parent = frame,
                  .owner = frame,
                  .id = control.id,
                  .style = control.style,
                  .text = control.text,
                  .x = control.x,
                  .y = control.y,
                  .cx = control.cx,
                  .cy = control.cy,
                  .state = state_for(control)};
    if (const auto* combo = std::get_if<ComboBoxState>(&window.state)) {
        // The template's text does not pass through set_entry_text, so the limit is applied here.
        // With the default of 32, a text of 40 is cut to 32 and one of 3 stays as it is.
        window.text.resize(std::min<size_t>(window.text.size(), combo->text_limit));
    }
    if (const auto* entry = std::get_if<EntryFieldState>(&window.state)) {
        window.text.resize(std::min<size_t>(window.text.size(), entry->text_limit));
    }
    return add_window(std::move(window));
}

// The control that gets the focus when the procedure does not choose: the first enabled one
// with WS_TABSTOP, else 0.
HWND first_tab_stop(HWND frame) {
    for (HWND child : find_window(frame)->children) {
        const Window* w = find_window(child);
        if ((w->style & WS_TABSTOP) && !(w->style & WS_DISABLED)) {
            return child;
        }
    }
    return 0;
}

// Zero passes too; WinLoadDlg reads it as the desktop for the parent and as no owner for the
// owner.
bool is_window_or_desktop(HWND hwnd) {
    return hwnd == 0 || hwnd == HWND_DESKTOP || find_window(hwnd) != nullptr;
}

}  // namespace

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, USHORT id, void* create_params) {
    DialogTemplate dialog;
    if (model() == nullptr || hmod != 0 || !is_window_or_desktop(parent) ||
        !is_window_or_desktop(owner) || !load_dialog_template(id, dialog)) {
        return 0;
    }
    const HWND handle = add_window(Window{.parent = parent == 0 ? HWND_DESKTOP : parent,
                                          .owner = owner == HWND_DESKTOP ? 0 : owner,
                                          .id = dialog.id,
                                          .style = dialog.style & ~WS_VISIBLE,
                                          .text = dialog.title,
                                          .x = dialog.x,
                                          .y = dialog.y,
                                          .cx = dialog.cx,
                                          .cy = dialog.cy,
                                          .state = FrameState{proc, dialog.frame_flags}});
    create_frame_controls(handle, dialog.frame_flags);
    for (const ControlTemplate& control : dialog.controls) {
        add_control(handle, control);
    }
    const HWND focus = first_tab_stop(handle);
    // The procedure gets the proposed focus window in mp1. A zero reply accepts it; any other
    // reply means the procedure has set the focus itself, and it is left alone.
    const MRESULT focus_chosen = send(handle, WM_INITDLG, MPFROMHWND(focus), create_params);
    const FrameState* state = state_of<FrameState>(handle);
    if (state == nullptr) {
        return 0;  // its WM_INITDLG destroyed it
    }
    if (focus_chosen == nullptr && focus != 0) {
        WinSetFocus(HWND_DESKTOP, focus);
    }
    if ((dialog.style & WS_VISIBLE) && !state->dismissed) {
        WinShowWindow(handle, TRUE);
    }
    return handle;
}

USHORT WinProcessDlg(HWND dialog) {
    Model* m = model();
    FrameState* state = state_of<FrameState>(dialog);
    if (state == nullptr) {
        return DID_ERROR;
    }
    // A dialog dismissed before this call, for example in its WM_INITDLG, skips the loop and
    // returns its stored result at once.
    if (!state->dismissed && !m->core.quit_posted()) {
        WinShowWindow(dialog, TRUE);
        m->modal_dialogs.push_back(dialog);
        // The test looks the state up by handle on each pass, so a dialog destroyed by one of its
        // own messages ends the loop without a stale pointer being read.
        m->core.run_until([m, dialog] {
            const FrameState* s = state_of<FrameState>(dialog);
            return s == nullptr || s->dismissed || m->core.quit_posted();
        });
        std::erase(m->modal_dialogs, dialog);
    }
    state = state_of<FrameState>(dialog);
    if (state == nullptr) {
        return DID_ERROR;  // destroyed while it ran
    }
    // Dismissal is what counts: a dialog that was dismissed returns its result even if WM_QUIT was
    // posted as well.
    if (!state->dismissed) {
        return DID_ERROR;  // ended by WM_QUIT
    }
    state->dismissed = false;  // it may be run again
    return state->result;
}

USHORT WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, USHORT id,
                 void* create_params) {
    const HWND dialog = WinLoadDlg(parent, owner, proc, hmod, id, create_params);
    if (dialog == 0) {
        return DID_ERROR;
    }
    // The result is copied out first, because it lives in the frame's state, which goes with the
    // window.
    const USHORT result = WinProcessDlg(dialog);
    WinDestroyWindow(dialog);
    return result;
}

BOOL WinDismissDlg(HWND dialog, USHORT result) {
    FrameState* state = state_of<FrameState>(dialog);
    if (state == nullptr) {
        return FALSE;
    }
    // This only marks and hides the dialog. The window lives on, and the loop ends at its next
    // test; a second dismissal before then replaces the result.
    state->dismissed = true;
    state->result = result;
    WinShowWindow(dialog, FALSE);
    return TRUE;
}
