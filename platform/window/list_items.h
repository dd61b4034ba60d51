// SPDX-License-Identifier: MIT
// The items of a list box or of a combo box's list: texts, selection and top index, with the list
// messages both controls answer.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/window/win_types.h"

namespace winmodel {

// Invariants: selected.size() == tips.size() == texts.size(); at most 2^31 - 1 items (indexes are
// LONGs, carried as win_messages.h describes); a single-selection list has at most one selected
// item; 0 <= top < size, or top == 0 when empty.
struct ListItems {
    std::vector<std::string> texts;
    std::vector<bool> selected;
    LONG top = 0;           // index of the item shown first
    bool multiple = false;  // LS_MULTIPLESEL
    // Counts the changes other than appending items, selecting and scrolling. While it stays the
    // same, the items a view has already shown are unchanged and new ones came at the end.
    ULONG rewrites = 0;
    std::vector<std::string> tips;  // each item's tip (LM_SETITEMTIP), empty when it has none
};

// The result of a list message and whether the selection changed, so that the control can send
// its notification after its state is consistent.
struct ListReply {
    MRESULT result = nullptr;
    bool handled = false;            // msg is a list message
    bool selection_changed = false;  // notify the owner
    bool items_changed = false;      // items, selection or top index changed (for the view)
};

// Answers LM_INSERTITEM, LM_SETTOPINDEX, LM_QUERYTOPINDEX, LM_QUERYITEMCOUNT,
// LM_QUERYITEMTEXT, LM_QUERYITEMTEXTLENGTH, LM_SETITEMTEXT, LM_QUERYSELECTION, LM_SELECTITEM,
// LM_SEARCHSTRING, LM_DELETEITEM, LM_DELETEALL, LM_SETITEMTIP and LM_QUERYITEMTIP (results in
// win_messages.h); handled is false
// for any other message.
ListReply list_message(ListItems& list, ULONG msg, MPARAM mp1, MPARAM mp2);

// Sets the selection state of one item as the user does (a single-selection list drops its other
// selection). False for a bad index or when nothing changed.
bool list_select(ListItems& list, LONG index, bool select);

}  // namespace winmodel
