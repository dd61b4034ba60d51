// The list messages shared by list boxes and combo boxes (see list_items.h).
//
// Threads: main thread only.
#include "app/platform/window/list_items.h"

#include <algorithm>
#include <cstring>

#include "app/platform/window/win_messages.h"

namespace winmodel {
namespace {

// Carries out list messages on a ListItems value. list_message unpacks the parameters, calls a
// helper where one is needed and packs the answer into a ListReply, whose flags tell the caller
// whether items or selection changed. texts and selected run in parallel, so an insertion or
// deletion must touch both at the same index. rewrites counts item changes other than appending;
// ListItemsModel::sync compares it to choose between a full reset and adding rows at the end.
constexpr size_t kMaxItems = 32767;

SHORT count_of(const ListItems& list) {
    return static_cast<SHORT>(list.texts.size());
}

bool valid_index(const ListItems& list, SHORT index) {
    return index >= 0 && index < count_of(list);
}

MRESULT short_result(SHORT value) {
    return MRFROMSSHORT(value);
}

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, must match exactly.
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_chars(char a, char b, bool case_sensitive) {
    return case_sensitive ? a == b : fold(a) == fold(b);
}

// LSS_SUBSTRING is tested first and wins over LSS_PREFIX; with neither, the whole text must match.
// An empty wanted text matches every item as substring or prefix, but only an empty item as a
// whole.
bool text_matches(const std::string& item, const char* wanted, USHORT flags) {
    const bool case_sensitive = (flags & LSS_CASESENSITIVE) != 0;
    const size_t length = std::strlen(wanted);
    auto equal_at = [&](size_t offset) {
        for (size_t i = 0; i < length; ++i) {
            if (!equal_chars(item[offset + i], wanted[i], case_sensitive)) {
                return false;
            }
        }
        return true;
    };
    // equal_at does not check bounds, so a wanted text longer than the item has to be turned away
    // first.
    if (length > item.size()) {
        return false;
    }
    if (flags & LSS_SUBSTRING) {
        for (size_t offset = 0; offset + length <= item.size(); ++offset) {
            if (equal_at(offset)) {
                return true;
            }
        }
        return false;
    }
    if (flags & LSS_PREFIX) {
        return equal_at(0);
    }
    return length == item.size() && equal_at(0);
}

// Keeps top inside the list after items were removed.
void clamp_top(ListItems& list) {
    // An empty list is handled apart because clamp needs an upper bound not below the lower, and
    // here it would be -1. With top 4 and three items left, top becomes 2.
    list.top = list.texts.empty() ? 0 : std::clamp<SHORT>(list.top, 0, count_of(list) - 1);
}

SHORT insert_item(ListItems& list, SHORT index, const char* text, ListReply& reply) {
    // An index equal to the count is accepted and appends, as LIT_END does.
    if (text == nullptr || (index != LIT_END && !(index >= 0 && index <= count_of(list)))) {
        return LIT_ERROR;
    }
    // The limit keeps the count within a SHORT: a full list has 32767 items and its last index is
    // 32766.
    if (list.texts.size() >= kMaxItems) {
        return LIT_MEMERROR;
    }
    const SHORT at = index == LIT_END ? count_of(list) : index;
    // An append leaves rewrites alone, so the view can add a row; an insertion further up moves
    // existing rows and forces a reset.
    if (at != count_of(list)) {
        ++list.rewrites;
    }
    list.texts.insert(list.texts.begin() + at, text);
    list.selected.insert(list.selected.begin() + at, false);
    reply.items_changed = true;
    return at;
}

// The next selected item after start (LIT_FIRST: from the first), or LIT_NONE.
SHORT next_selected(const ListItems& list, SHORT start) {
    // A caller walks the selection by passing each result back: with items 1 and 4 selected,
    // LIT_FIRST gives 1, then 1 gives 4, then 4 gives LIT_NONE.
    const SHORT from = start == LIT_FIRST ? 0 : static_cast<SHORT>(start + 1);
    for (SHORT i = std::max<SHORT>(from, 0); i < count_of(list); ++i) {
        if (list.selected[i]) {
            return i;
        }
    }
    return LIT_NONE;
}

// Searches every item once, beginning after start (LIT_FIRST: at the first) and wrapping round.
SHORT search(const ListItems& list, USHORT flags, SHORT start, const char* text) {
    if (text == nullptr || (start != LIT_FIRST && !valid_index(list, start))) {
        return LIT_ERROR;
    }
    const SHORT count = count_of(list);
    // The item at start is examined last: with five items and start 3 the order is 4, 0, 1, 2, 3.
    // The remainder is never taken by zero, since a valid start means the list has items.
    const SHORT first = start == LIT_FIRST ? 0 : static_cast<SHORT>((start + 1) % count);
    for (SHORT n = 0; n < count; ++n) {
        const SHORT i = static_cast<SHORT>((first + n) % count);
        if (text_matches(list.texts[i], text, flags)) {
            return i;
        }
    }
    return LIT_NONE;
}

// size includes the terminator, the result does not: "report" with size 5 stores "repo" and
// returns 4. A bad index stores an empty string, while a null buffer or a size below 1 writes
// nothing.
SHORT copy_item_text(const ListItems& list, SHORT index, SHORT size, char* buffer) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    if (!valid_index(list, index)) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string& text = list.texts[index];
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<SHORT>(length);
}

bool select_all(ListItems& list, bool select) {
    bool changed = false;
    for (size_t i = 0; i < list.selected.size(); ++i) {
        // Selecting "every item" only makes sense in a multiple-selection list.
        const bool state = select && list.multiple;
        changed = changed || list.selected[i] != state;
        list.selected[i] = state;
    }
    return changed;
}

}  // namespace

// The result says whether any flag changed, not whether index was valid. In a single-selection
// list with item 2 selected, selecting 5 clears 2 and returns true; selecting 5 again returns
// false. Deselecting leaves the other items as they are.
bool list_select(ListItems& list, SHORT index, bool select) {
    if (!valid_index(list, index)) {
        return false;
    }
    bool changed = list.selected[index] != select;
    if (select && !list.multiple) {
        for (size_t i = 0; i < list.selected.size(); ++i) {
            if (static_cast<SHORT>(i) != index && list.selected[i]) {
                list.selected[i] = false;
                changed = true;
            }
        }
    }
    list.selected[index] = select;
    return changed;
}

ListReply list_message(ListItems& list, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ListReply reply;
    reply.handled = true;
    // Unpacked for every message, though not all use it as an index: for LM_SEARCHSTRING this half
    // holds the flags and the other half the start.
    const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    switch (msg) {
        case LM_INSERTITEM:
            reply.result =
                short_result(insert_item(list, index, static_cast<const char*>(mp2), reply));
            break;
        case LM_SETTOPINDEX:
            if (list.texts.empty()) {
                reply.result = MRFROMSHORT(FALSE);
                break;
            }
            // Callers pass counts that can run past the last item: show the last one then.
            list.top = std::clamp<SHORT>(index, 0, count_of(list) - 1);
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        case LM_QUERYTOPINDEX:
            reply.result = short_result(list.texts.empty() ? LIT_NONE : list.top);
            break;
        case LM_QUERYITEMCOUNT:
            reply.result = short_result(count_of(list));
            break;
        case LM_QUERYITEMTEXT:
            reply.result = short_result(copy_item_text(
                list, index, static_cast<SHORT>(SHORT2FROMMP(mp1)), static_cast<char*>(mp2)));
            break;
        case LM_QUERYITEMTEXTLENGTH:
            reply.result =
                short_result(valid_index(list, index) ? static_cast<SHORT>(list.texts[index].size())
                                                      : LIT_ERROR);
            break;
        case LM_SETITEMTEXT:
            if (!valid_index(list, index) || mp2 == nullptr) {
                reply.result = MRFROMSHORT(FALSE);
                break;
            }
            list.texts[index] = static_cast<const char*>(mp2);
            // The count stays the same here, so the counter is the only sign to the view that a
            // text was replaced.
            ++list.rewrites;
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        case LM_QUERYSELECTION:
            reply.result = short_result(next_selected(list, index));
            break;
        case LM_SELECTITEM: {
            const bool select = LONGFROMMP(mp2) != 0;
            bool done = true;
            bool changed = false;
            // LIT_NONE stands for all items. With select set this marks them in a
            // multiple-selection list, but clears the selection in a single-selection one.
            if (index == LIT_NONE) {
                changed = select_all(list, select);
            } else if (valid_index(list, index)) {
                changed = list_select(list, index, select);
            } else {
                done = false;
            }
            // Change and success are reported apart: selecting an item already selected answers
            // TRUE with both flags false.
            reply.selection_changed = changed;
            reply.items_changed = changed;
            reply.result = MRFROMSHORT(done ? TRUE : FALSE);
            break;
        }
        case LM_SEARCHSTRING:
            reply.result =
                short_result(search(list, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                                    static_cast<const char*>(mp2)));
            break;
        case LM_DELETEITEM:
            if (!valid_index(list, index)) {
                reply.result = short_result(LIT_ERROR);
                break;
            }
            list.texts.erase(list.texts.begin() + index);
            list.selected.erase(list.selected.begin() + index);
            // Must follow the erase, since top may have pointed at the last item and the new count
            // sets its limit.
            clamp_top(list);
            // If an item is deleted and another appended before the view's next sync, the count is
            // equal again, and only this counter reveals the change.
            ++list.rewrites;
            reply.items_changed = true;
            reply.result = short_result(count_of(list));
            break;
        case LM_DELETEALL:
            list.texts.clear();
            list.selected.clear();
            list.top = 0;
            ++list.rewrites;
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        default:
            // Tells the caller that the message is not a list message and the list was left
            // untouched.
            reply.handled = false;
            break;
    }
    return reply;
}

}  // namespace winmodel
