// SPDX-License-Identifier: MIT
// The message handlers of the control kinds, one per control file. Each answers the messages of
// its kind (results in win_messages.h) and returns 0 for any other message.
//
// Threads: main thread only.
#pragma once

#include "platform/window/win_types.h"

namespace winmodel {

struct Window;

MRESULT list_box_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT combo_box_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT entry_field_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT button_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT static_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menu_message(Window& window, ULONG msg, MPARAM mp1, MPARAM mp2);

// The user picks item index of a combo box's list; false for a bad index or no change.
bool combo_select_by_user(Window& combo, LONG index);

// Sets the text of an entry field or combo box cut to its text limit; false when unchanged.
bool set_entry_text(Window& window, const char* text);

// EM_SETTEXTLIMIT and EM_QUERYTEXTLIMIT for an entry field or combo box whose limit is `limit`:
// true with *reply set when msg is one of them, else false.
bool text_limit_message(Window& window, USHORT& limit, ULONG msg, MPARAM mp1, MRESULT* reply);

}  // namespace winmodel
