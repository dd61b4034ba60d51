// SPDX-License-Identifier: MIT
// Entry field: its text limit and text, shared with the entry of a combo box, and the typing
// input. Invariant: the text of an entry field or combo box never holds more characters than its
// limit; a longer text set by any means is cut.
//
// Threads: main thread only.
#include <algorithm>
#include <cstring>

#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win_messages.h"

namespace winmodel {
namespace {

USHORT text_limit_of(const Window& window) {
    if (const auto* entry = std::get_if<EntryFieldState>(&window.state)) {
        return entry->text_limit;
    }
    return std::get<ComboBoxState>(window.state).text_limit;
}

}  // namespace

bool set_entry_text(Window& window, const char* text) {
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(text_limit_of(window)));
    std::string cut(text, length);
    if (cut == window.text) {
        return false;
    }
    window.text = std::move(cut);
    changed(window, Change::Text);
    notify_owner(window, window.kind() == WindowKind::EntryField ? EN_CHANGE : CBN_EFCHANGE);
    return true;
}

bool text_limit_message(Window& window, USHORT& limit, ULONG msg, MPARAM mp1, MRESULT* reply) {
    switch (msg) {
        case EM_SETTEXTLIMIT:
            limit = SHORT1FROMMP(mp1);
            set_entry_text(window, window.text.c_str());
            *reply = MRFROMSHORT(TRUE);
            return true;
        case EM_QUERYTEXTLIMIT:
            *reply = MRFROMSHORT(limit);
            return true;
        default:
            return false;
    }
}

MRESULT entry_field_message(Window& window, ULONG msg, MPARAM mp1, MPARAM) {
    MRESULT reply = nullptr;
    text_limit_message(window, std::get<EntryFieldState>(window.state).text_limit, msg, mp1,
                       &reply);
    return reply;
}

bool type_text(HWND entry, const char* text) {
    if (text == nullptr) {
        return false;
    }
    return run_input(entry, [text](Window& window) {
        const WindowKind kind = window.kind();
        return (kind == WindowKind::EntryField || kind == WindowKind::ComboBox) &&
               set_entry_text(window, text);
    });
}

}  // namespace winmodel
