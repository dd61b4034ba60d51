// SPDX-License-Identifier: MIT
// The help manager model: creating, associating and destroying help instances, and the panels
// they show (for HM_EXT_HELP, HM_DISPLAY_HELP and the default WM_HELP of a dialog). The active
// window for HM_EXT_HELP is the innermost modal dialog that has the instance, else the frame most
// recently associated with it.
//
// Threads: main thread only.
#include "platform/window/help_manager.h"

#include <algorithm>

#include "platform/window/help_api.h"
#include "platform/window/model.h"
#include "platform/window/resources.h"
#include "platform/window/view.h"
#include "platform/window/win_api.h"

using namespace winmodel;

namespace {

// The help instance of a frame: its own association, else that of its owner chain.
HWND help_of(HWND frame) {
    // Follows owners, so a dialog without an association of its own uses that of the frame owning
    // it. The nearest association wins, and the bound ends the walk even if owners form a ring.
    for (int depth = 0; depth < 16 && frame != 0; ++depth) {
        const FrameState* state = state_of<FrameState>(frame);
        // An owner that is not a frame ends the search, even if a frame lies beyond it.
        if (state == nullptr) {
            return 0;
        }
        if (state->help_instance != 0) {
            return state->help_instance;
        }
        frame = find_window(frame)->owner;
    }
    return 0;
}

ULONG show_panel(HWND help, USHORT panel_id) {
    Window* w = find_window(help);
    auto* state = w ? std::get_if<HelpInstanceState>(&w->state) : nullptr;
    if (state == nullptr) {
        return HMERR_INVALID_ASSOC_APP_WND;
    }
    const auto panel = state->library.panels.find(panel_id);
    if (panel == state->library.panels.end()) {
        return HMERR_PANEL_NOT_FOUND;
    }
    model()->view.show_help_panel(
        {help, state->title, panel_id, panel->second.title, panel->second.text});
    return 0;
}

// The window whose extended help HM_EXT_HELP shows, or 0.
HWND active_window(HWND help) {
    const Model* m = model();
    // Runs from the innermost dialog outwards. A dialog whose help comes from another instance is
    // passed over and does not stop the search.
    for (auto it = m->modal_dialogs.rbegin(); it != m->modal_dialogs.rend(); ++it) {
        if (help_of(*it) == help) {
            return *it;
        }
    }
    // The handle must be that of a live help instance, since the state is used unchecked;
    // help_instance_message passes its own window.
    const std::vector<HWND>& frames = state_of<HelpInstanceState>(help)->frames;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        // Asked again because the list may hold a frame that no longer exists; help_of gives 0 for
        // it and it is skipped.
        if (help_of(*it) == help) {
            return *it;
        }
    }
    return 0;
}

const HelpWindowEntry* entry_for(HWND help, HWND frame) {
    const auto* state = state_of<HelpInstanceState>(help);
    const Window* w = find_window(frame);
    if (state == nullptr || w == nullptr) {
        return nullptr;
    }
    // Help tables are keyed by window id, not by handle, so a dialog finds its entry only if its
    // template id is in the table.
    const auto entry = state->tables.windows.find(w->id);
    // Points into the instance's own tables, so it must not be kept beyond the life of the
    // instance.
    return entry == state->tables.windows.end() ? nullptr : &entry->second;
}

}  // namespace

namespace winmodel {

MRESULT help_instance_message(Window& help, ULONG msg, MPARAM mp1, MPARAM) {
    switch (msg) {
        case HM_EXT_HELP: {
            const HWND frame = active_window(help.handle);
            if (frame == 0) {
                return MRFROMLONG(HMERR_INVALID_ASSOC_APP_WND);
            }
            // Having the instance is not enough: a frame may be associated with it, or inherit it,
            // and still have no entry in its help table.
            const HelpWindowEntry* entry = entry_for(help.handle, frame);
            return MRFROMLONG(entry ? show_panel(help.handle, entry->ext_panel)
                                    : HMERR_NO_FRAME_WND_IN_CHAIN);
        }
        case HM_DISPLAY_HELP:
            return MRFROMLONG(show_panel(help.handle, SHORT1FROMMP(mp1)));
        default:
            return nullptr;
    }
}

ULONG show_help_for_focus(HWND dialog) {
    const HWND help = help_of(dialog);
    if (help == 0) {
        return HMERR_INVALID_ASSOC_APP_WND;
    }
    const HelpWindowEntry* entry = entry_for(help, dialog);
    if (entry == nullptr) {
        return HMERR_NO_FRAME_WND_IN_CHAIN;
    }
    const auto& subtables = state_of<HelpInstanceState>(help)->tables.subtables;
    const Window* focus = find_window(WinQueryFocus(HWND_DESKTOP));
    const auto subtable = subtables.find(entry->subtable);
    // The focus counts only when it lies in this dialog; control ids repeat between dialogs, and a
    // control elsewhere could otherwise pick the wrong panel.
    if (focus != nullptr && frame_of(focus->handle) == dialog && subtable != subtables.end()) {
        // If the subtable maps control 20 to panel 120 and the extended panel is 100, focus on 20
        // shows 120 and focus on 21 shows 100. A mapped panel that the library lacks gives
        // HMERR_PANEL_NOT_FOUND, not the extended panel.
        if (const auto item = subtable->second.find(focus->id); item != subtable->second.end()) {
            return show_panel(help, item->second);
        }
    }
    return show_panel(help, entry->ext_panel);
}

}  // namespace winmodel

HWND WinCreateHelpInstance(HAB hab, HELPINIT* init) {
    Model* m = model();
    // With a null record there is nowhere to put a reason, so the caller gets only 0.
    if (init == nullptr) {
        return 0;
    }
    init->ulReturnCode = 0;
    // The size check comes before the other fields are relied on, as a different size means a
    // different layout.
    if (m == nullptr || hab != m->hab || init->cb != sizeof(HELPINIT) ||
        init->hmodHelpTableModule != 0) {
        init->ulReturnCode = HMERR_INVALID_INIT;
        return 0;
    }
    // Built as a local and turned into a window only after the tables and the library have loaded,
    // so a failure leaves no half-made instance behind.
    HelpInstanceState state;
    const std::optional<std::string_view> tables = find_resource("help_tables.txt");
    if (!tables || !parse_help_tables(*tables, init->idHelpTable, state.tables)) {
        init->ulReturnCode = HMERR_HELPTABLE_UNDEFINE;
        return 0;
    }
    if (init->pszHelpLibraryName == nullptr ||
        !load_help_library(init->pszHelpLibraryName, state.library)) {
        init->ulReturnCode = HMERR_LOAD_DLL;
        return 0;
    }
    state.title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "";
    Window window;
    window.parent = HWND_DESKTOP;
    // The title must be copied before the next line moves the state away.
    window.text = state.title;
    window.state = std::move(state);
    return add_window(std::move(window));
}

BOOL WinAssociateHelpInstance(HWND help, HWND frame) {
    FrameState* state = state_of<FrameState>(frame);
    if (state == nullptr || (help != 0 && state_of<HelpInstanceState>(help) == nullptr)) {
        return FALSE;
    }
    // Taking the frame out of its old list first also covers associating it again with the same
    // instance: A in the list A, B moves to the end, giving B, A. It is not listed twice and
    // becomes the most recent, which active_window relies on.
    if (auto* previous = state_of<HelpInstanceState>(state->help_instance)) {
        std::erase(previous->frames, frame);
    }
    state->help_instance = help;
    if (help != 0) {
        state_of<HelpInstanceState>(help)->frames.push_back(frame);
    }
    return TRUE;
}

BOOL WinDestroyHelpInstance(HWND help) {
    HelpInstanceState* instance = state_of<HelpInstanceState>(help);
    if (instance == nullptr) {
        return FALSE;
    }
    for (HWND frame : instance->frames) {
        // A listed frame may be gone or may point to another instance by now; only a link to this
        // one is cleared.
        if (FrameState* state = state_of<FrameState>(frame);
            state && state->help_instance == help) {
            state->help_instance = 0;
        }
    }
    // Comes last because the loop above reads the list through a pointer into this window's state.
    remove_window(help);
    return TRUE;
}
