// SPDX-License-Identifier: MIT
// The index library's error words, operation codes and step numbers, one table each.
//
// bt_operation holds the code of the public call that runs or ran last; it keeps that code while
// the call runs other public calls inside it (bt_close runs bt_flush, bt_exit runs bt_close).
// A failing step stores a BT_E_* value in bt_error and its own BT_AT_* number in bt_error_where;
// a step that sees a step it called fail may put its own number into bt_error_where and leave
// bt_error as it is. bt_error_text gives each error word its words.
//
// A number keeps its meaning for good, so that a number written down by one version of the library
// reads the same in the next: the numbers missing from the tables (operation codes 7 to 13, 16,
// 18 to 20 and 25; steps 14 to 17, 36, 37, 43 and 44; pool word 5) name calls and steps the
// library does not have, and are never set. New ones take numbers after the last.
#pragma once

#include <cstdint>

// Operation codes (bt_operation).
enum : int16_t {
    BT_OP_INIT = 1,             // bt_init
    BT_OP_EXIT = 2,             // bt_exit
    BT_OP_CLOSE = 3,            // bt_close
    BT_OP_CREATE = 4,           // bt_create
    BT_OP_FLUSH = 5,            // bt_flush
    BT_OP_OPEN = 6,             // bt_open
    BT_OP_INSERT = 14,          // bt_insert
    BT_OP_DELETE = 15,          // bt_delete
    BT_OP_FIND = 17,            // bt_find
    BT_OP_BUFFER_COUNT = 21,    // bt_buffer_count
    BT_OP_BUFFER_SIZE = 22,     // bt_buffer_size
    BT_OP_ADD_BUFFERS = 23,     // bt_add_buffers
    BT_OP_REMOVE_BUFFERS = 24,  // bt_remove_buffers
    BT_OP_PAGE_SIZE = 26,       // bt_page_size
    BT_OP_CHECK = 27,           // bt_check
    BT_OP_WALK_FIRST = 28,      // bt_walk_first
    BT_OP_WALK_NEXT = 29,       // bt_walk_next
    BT_OP_LONGEST_KEY = 30,     // bt_longest_key
};

// Error words (bt_error).
enum : int16_t {
    BT_E_NONE = 0,              // no error
    BT_E_CREATE = 1,            // the index file could not be created
    BT_E_OPEN = 2,              // a file could not be opened
    BT_E_NOT_INIT = 3,          // the library is not initialised
    BT_E_ALREADY_INIT = 4,      // already initialised; at shut-down: changed pages not all written
    BT_E_NO_MEMORY = 5,         // out of memory
    BT_E_PAGE_GET = 6,          // a page could not be read, or the header is short
    BT_E_PAGE_NEW = 7,          // a fresh page buffer could not be obtained
    BT_E_PAGE_PUT = 8,          // a changed page could not be handed back, or a write failed
    BT_E_PAGE_RELEASE = 9,      // an unchanged page could not be handed back
    BT_E_FLUSH = 10,            // writing the changed pages failed
    BT_E_CLOSE = 11,            // the pool could not close the file cleanly
    BT_E_HEADER_CHECK = 12,     // the header check word does not match
    BT_E_PAGE_SIZE = 13,        // page size larger than the pool's buffer size
    BT_E_FILE_UNKNOWN = 14,     // the IndexFile is not on the library's list
    BT_E_TREE_UNKNOWN = 15,     // the BTree is not on the library's list
    BT_E_CURSOR = 16,           // the cursor's index does not address an entry of its page
    BT_E_DUPLICATE_KEY = 17,    // the key is present and duplicate keys were not allowed
    BT_E_DUPLICATE_ENTRY = 18,  // the same (key, value) entry is present
    BT_E_EMPTY_TREE = 19,       // deletion from an empty tree
    BT_E_FREE_PAGE = 20,        // a page met on the way down reads as a free page
    BT_E_NOT_IN_LEAF = 21,      // deletion: the (key, value) entry is not in its leaf
    BT_E_DAMAGED = 22,          // a page of the index file is damaged
    BT_E_NAME_OPEN = 23,        // bt_create: the file is open as an index at the time
    BT_E_ENTRY_RECORD = 24,     // the walk's entry record is null or its key does not fit it
    BT_E_KEY_BUFFER = 25,       // the walk's key buffer is too small for the entry's key
    BT_E_KEY = 26,              // the key is null with a length above 0, or its length is negative
};

// Step numbers (bt_error_where).
enum : int16_t {
    BT_AT_CREATE = 1,         // bt_create: initialisation check, creating the file, its size word
    BT_AT_OPEN = 2,           // bt_open / bt_create: initialisation check, opening through the pool
    BT_AT_EXIT_CHECK = 3,     // bt_exit: initialisation check
    BT_AT_BUFFERS = 4,        // bt_init, bt_add_buffers, bt_remove_buffers
    BT_AT_POOL_DESTROY = 5,   // bt_exit: destroying the pool
    BT_AT_FILE_NEW = 6,       // making an IndexFile
    BT_AT_HEADER_READ = 7,    // bt_page_size; reading and checking the header
    BT_AT_HEADER_WRITE = 8,   // writing the header
    BT_AT_HEADER_INIT = 9,    // bt_create: page size check; building the header of a new file
    BT_AT_VALIDATE = 10,      // validating an IndexFile or a BTree pointer, or a call's key
    BT_AT_HANDLE_NEW = 11,    // making a BTree handle
    BT_AT_HANDLE_FREE = 12,   // freeing a BTree handle
    BT_AT_CURSOR_VALUE = 13,  // reading the value under the cursor
    BT_AT_CLOSE_FILE = 18,    // bt_close: closing the file in the pool
    BT_AT_CURSOR_KEY = 19,    // comparing the key under the cursor
    BT_AT_SEEK = 20,          // descending from the root
    BT_AT_PAGE_INSERT = 21,   // inserting into one page: duplicate checks, fit test, node insert
    BT_AT_INSERT_FIRST = 22,  // the first insertion into an empty tree
    BT_AT_ALLOC = 23,         // allocating a page
    BT_AT_READ_LEFTMOST = 24,   // reading a page's leftmost-child field
    BT_AT_DELETE_EMPTY = 25,    // bt_delete: the tree is empty
    BT_AT_DELETE_ROOT = 26,     // deleting below the root
    BT_AT_DELETE_LEAF = 27,     // descending to the leaf and removing the entry there
    BT_AT_SHIFT_RIGHT = 28,     // moving entries into the right sibling
    BT_AT_SHIFT_LEFT = 29,      // moving entries into the left sibling
    BT_AT_CHILD_FOR = 30,       // choosing the child to descend into
    BT_AT_LEFTMOST_LEAF = 31,   // walking down leftmost children to a leaf
    BT_AT_WRITE_NEXT = 32,      // setting a next-page link
    BT_AT_WRITE_PREV = 33,      // setting a previous-page link
    BT_AT_MOVE_RIGHT = 34,      // moving the last entries of a splitting page into its new sibling
    BT_AT_MOVE_LEFT = 35,       // moving a merged page's entries to its left neighbour
    BT_AT_GROW_ROOT = 38,       // growing the tree by a new root
    BT_AT_READ_NEXT = 39,       // reading a next-page link
    BT_AT_READ_PREV = 40,       // reading a previous-page link
    BT_AT_READ_COUNT = 41,      // reading an entry count
    BT_AT_FIX_SEPARATORS = 42,  // giving a parent the separators its children lack
    BT_AT_MERGE_SIZE = 45,      // measuring the merged size of two pages
    BT_AT_DROP_FREED = 46,      // removing the entries of freed children; choosing merge partners
    BT_AT_MERGE = 47,           // merging a page into its left neighbour
    BT_AT_COLLAPSE_ROOT = 48,   // handing the root role to the root's only child
    BT_AT_FLUSH = 49,           // bt_flush: writing the changed pages
    BT_AT_CHECK = 50,           // bt_check: a page or the header breaks a rule of the format
    BT_AT_WALK = 51,            // the ordered walk: checking its entry record, stepping on
};

// The page buffer pool's word (bt_pool_error).
enum : int16_t {
    BT_POOL_OK = 0,               // success
    BT_POOL_UNKNOWN = 1,          // the pool is not on the list of live pools
    BT_POOL_NO_MEMORY = 2,        // out of memory
    BT_POOL_NO_BUFFER = 3,        // every buffer is pinned or could not be written back
    BT_POOL_IO = 4,               // the file could not be opened, or a page read or write failed
    BT_POOL_PINNED_AT_CLOSE = 6,  // a page of the file was still pinned when it was closed
    BT_POOL_PAGE_TOO_LARGE = 7,   // the file's page size is larger than the pool's buffers
    BT_POOL_FILE_UNKNOWN = 8,     // the PageFile is not on the list of open files
    BT_POOL_DAMAGED = 9,          // a page read from the file failed its check
};
