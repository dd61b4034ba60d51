// SPDX-License-Identifier: MIT
// bt_error_text: the words of each error word (the table of error words is btree/errors.h).
#include "btree/btree.h"

// Maps an error word to fixed English text through one switch, reading no library state, so
// bt_error is left as it was. The result is a string literal: it is never null, stays valid for
// the whole run and must not be freed or written to. Pool words number their failures separately:
// 4 is BT_POOL_IO there but selects the BT_E_ALREADY_INIT text here, so a bt_pool_error value must
// not be passed in.
const char* bt_error_text(int16_t error) {
    switch (error) {
        case BT_E_NONE:
            return "no error";
        case BT_E_CREATE:
            return "the index file could not be created";
        case BT_E_OPEN:
            return "a file could not be opened";
        case BT_E_NOT_INIT:
            return "the library is not initialised";
        // One word serves both start-up and shut-down, so the text names both causes; bt_operation
        // tells them apart.
        case BT_E_ALREADY_INIT:
            return "the library is already initialised, or changed pages were not all written";
        case BT_E_NO_MEMORY:
            return "out of memory";
        case BT_E_PAGE_GET:
            return "a page could not be read, or the header is short";
        case BT_E_PAGE_NEW:
            return "a fresh page buffer could not be obtained";
        case BT_E_PAGE_PUT:
            return "a changed page could not be handed back or written";
        case BT_E_PAGE_RELEASE:
            return "an unchanged page could not be handed back";
        case BT_E_FLUSH:
            return "writing the changed pages failed";
        case BT_E_CLOSE:
            return "the file could not be closed cleanly";
        case BT_E_HEADER_CHECK:
            return "the header's check word does not match";
        case BT_E_PAGE_SIZE:
            return "the page size is larger than the pool's buffers";
        case BT_E_FILE_UNKNOWN:
            return "the index file record is not an open one";
        case BT_E_TREE_UNKNOWN:
            return "the handle is not an open one";
        case BT_E_CURSOR:
            return "the cursor does not address an entry of its page";
        case BT_E_DUPLICATE_KEY:
            return "the key is present and duplicate keys were not allowed";
        case BT_E_DUPLICATE_ENTRY:
            return "the same entry is present";
        // bt_delete reports this when root_page is 0, after the key itself has passed its check.
        case BT_E_EMPTY_TREE:
            return "deletion from an empty tree";
        case BT_E_FREE_PAGE:
            return "a page on the way down is a free page";
        // The match is on key and value together, so a present key with another value also ends
        // here.
        case BT_E_NOT_IN_LEAF:
            return "the entry to delete is not in its leaf";
        case BT_E_DAMAGED:
            return "a page of the index file is damaged";
        case BT_E_NAME_OPEN:
            return "the file is open as an index";
        case BT_E_ENTRY_RECORD:
            return "the walk's entry record is null or its key does not fit it";
        case BT_E_KEY_BUFFER:
            return "the walk's key buffer is too small for the entry's key";
        // A null key of length 0 is accepted by bt_delete as the empty key.
        case BT_E_KEY:
            return "the key is null with a length above 0, or its length is negative";
        // The switch is on a plain int16_t, so an error word added without a case here compiles
        // and gets this text.
        default:
            return "unknown error";
    }
}
