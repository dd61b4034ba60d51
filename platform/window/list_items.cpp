// SPDX-License-Identifier: MIT
// The list messages shared by list boxes and combo boxes (see list_items.h).
//
// Threads: main thread only.
#include "platform/window/list_items.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/window/win_messages.h"

namespace winmodel {
namespace {

// Every index must fit a LONG.
constexpr size_t max_items = std::numeric_limits<LONG>::max();

LONG count_of(const ListItems& list) {
    return static_cast<LONG>(list.texts.size());
}

bool valid_index(const ListItems& list, LONG index) {
    return index >= 0 && index < count_of(list);
}

// The index of a parameter whose 16-bit form is in word `word` (0 low, 1 high) of its low half.
LONG index_param(MPARAM mp, int word) {
    return long_index_of(mp, static_cast<SHORT>(word == 0 ? SHORT1FROMMP(mp) : SHORT2FROMMP(mp)));
}

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_chars(char a, char b, bool case_sensitive) {
    return case_sensitive ? a == b : fold(a) == fold(b);
}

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
    list.top = list.texts.empty() ? 0 : std::clamp<LONG>(list.top, 0, count_of(list) - 1);
}

LONG insert_item(ListItems& list, LONG index, const char* text, ListReply& reply) {
    if (text == nullptr || (index != LIT_END && !(index >= 0 && index <= count_of(list)))) {
        return LIT_ERROR;
    }
    if (list.texts.size() >= max_items) {
        return LIT_MEMERROR;
    }
    const LONG at = index == LIT_END ? count_of(list) : index;
    if (at != count_of(list)) {
        ++list.rewrites;
    }
    list.texts.insert(list.texts.begin() + at, text);
    list.selected.insert(list.selected.begin() + at, false);
    list.tips.insert(list.tips.begin() + at, std::string());
    reply.items_changed = true;
    return at;
}

// The next selected item after start (LIT_FIRST: from the first), or LIT_NONE.
LONG next_selected(const ListItems& list, LONG start) {
    const int64_t from = start == LIT_FIRST ? 0 : int64_t{start} + 1;
    for (int64_t i = std::max<int64_t>(from, 0); i < count_of(list); ++i) {
        if (list.selected[static_cast<size_t>(i)]) {
            return static_cast<LONG>(i);
        }
    }
    return LIT_NONE;
}

// Searches every item once, beginning after start (LIT_FIRST: at the first) and wrapping round.
LONG search(const ListItems& list, USHORT flags, LONG start, const char* text) {
    if (text == nullptr || (start != LIT_FIRST && !valid_index(list, start))) {
        return LIT_ERROR;
    }
    const LONG count = count_of(list);
    const LONG first = start == LIT_FIRST || start == count - 1 ? 0 : start + 1;
    for (LONG n = 0; n < count; ++n) {
        const LONG i = first + n < count ? first + n : first + n - count;
        if (text_matches(list.texts[static_cast<size_t>(i)], text, flags)) {
            return i;
        }
    }
    return LIT_NONE;
}

// Answers a query for an item's text or its tip (texts: the items' texts or their tips): copies
// the item's text into the caller's buffer mp2, whose size is the high word of mp1, a signed
// 16-bit number as it always was: at most 32,766 characters. Returns the length copied.
LONG copy_item_text(const ListItems& list, const std::vector<std::string>& texts, LONG index,
                    MPARAM mp1, MPARAM mp2) {
    const auto size = static_cast<SHORT>(SHORT2FROMMP(mp1));
    auto* const buffer = static_cast<char*>(mp2);
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    if (!valid_index(list, index)) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string& text = texts[static_cast<size_t>(index)];
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<LONG>(length);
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

bool list_select(ListItems& list, LONG index, bool select) {
    if (!valid_index(list, index)) {
        return false;
    }
    const auto at = static_cast<size_t>(index);
    bool changed = list.selected[at] != select;
    if (select && !list.multiple) {
        for (size_t i = 0; i < list.selected.size(); ++i) {
            if (i != at && list.selected[i]) {
                list.selected[i] = false;
                changed = true;
            }
        }
    }
    list.selected[at] = select;
    return changed;
}

ListReply list_message(ListItems& list, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ListReply reply;
    reply.handled = true;
    // Every message but LM_SEARCHSTRING has its index (if any) in the low word's place.
    const LONG index = index_param(mp1, 0);
    switch (msg) {
        case LM_INSERTITEM:
            reply.result =
                MRFROMLISTINDEX(insert_item(list, index, static_cast<const char*>(mp2), reply));
            break;
        case LM_SETTOPINDEX:
            if (list.texts.empty()) {
                reply.result = MRFROMSHORT(FALSE);
                break;
            }
            // Callers pass counts that can run past the last item: show the last one then.
            list.top = std::clamp<LONG>(index, 0, count_of(list) - 1);
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        case LM_QUERYTOPINDEX:
            reply.result = MRFROMLISTINDEX(list.texts.empty() ? LIT_NONE : list.top);
            break;
        case LM_QUERYITEMCOUNT:
            reply.result = MRFROMLISTINDEX(count_of(list));
            break;
        case LM_QUERYITEMTEXT:
            reply.result = MRFROMLISTINDEX(copy_item_text(list, list.texts, index, mp1, mp2));
            break;
        case LM_QUERYITEMTEXTLENGTH:
            reply.result = MRFROMLISTINDEX(
                valid_index(list, index)
                    ? static_cast<LONG>(list.texts[static_cast<size_t>(index)].size())
                    : LIT_ERROR);
            break;
        case LM_SETITEMTEXT:
            if (!valid_index(list, index) || mp2 == nullptr) {
                reply.result = MRFROMSHORT(FALSE);
                break;
            }
            list.texts[static_cast<size_t>(index)] = static_cast<const char*>(mp2);
            ++list.rewrites;
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        case LM_QUERYSELECTION:
            reply.result = MRFROMLISTINDEX(next_selected(list, index));
            break;
        case LM_SELECTITEM: {
            const bool select = LONGFROMMP(mp2) != 0;
            bool done = true;
            bool changed = false;
            if (index == LIT_NONE) {
                changed = select_all(list, select);
            } else if (valid_index(list, index)) {
                changed = list_select(list, index, select);
            } else {
                done = false;
            }
            reply.selection_changed = changed;
            reply.items_changed = changed;
            reply.result = MRFROMSHORT(done ? TRUE : FALSE);
            break;
        }
        case LM_SEARCHSTRING:
            reply.result = MRFROMLISTINDEX(search(list, SHORT1FROMMP(mp1), index_param(mp1, 1),
                                                  static_cast<const char*>(mp2)));
            break;
        case LM_DELETEITEM:
            if (!valid_index(list, index)) {
                reply.result = MRFROMLISTINDEX(LIT_ERROR);
                break;
            }
            list.texts.erase(list.texts.begin() + index);
            list.selected.erase(list.selected.begin() + index);
            list.tips.erase(list.tips.begin() + index);
            clamp_top(list);
            ++list.rewrites;
            reply.items_changed = true;
            reply.result = MRFROMLISTINDEX(count_of(list));
            break;
        case LM_DELETEALL:
            list.texts.clear();
            list.selected.clear();
            list.tips.clear();
            list.top = 0;
            ++list.rewrites;
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        case LM_SETITEMTIP: {
            const LONG at = index == LIT_END ? count_of(list) - 1 : index;
            if (!valid_index(list, at) || mp2 == nullptr) {
                reply.result = MRFROMSHORT(FALSE);
                break;
            }
            // A changed tip changes no text: the rows a view has shown stay as they are.
            list.tips[static_cast<size_t>(at)] = static_cast<const char*>(mp2);
            reply.items_changed = true;
            reply.result = MRFROMSHORT(TRUE);
            break;
        }
        case LM_QUERYITEMTIP:
            reply.result = MRFROMLISTINDEX(copy_item_text(list, list.tips, index, mp1, mp2));
            break;
        default:
            reply.handled = false;
            break;
    }
    return reply;
}

}  // namespace winmodel
