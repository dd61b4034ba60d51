// SPDX-License-Identifier: MIT
// The index library: a disk B+tree with variable-length byte keys and a signed 32-bit value per
// entry, entries ordered by key (through a comparison function per handle) and then by value.
// One file per index, fixed-size pages, a page buffer pool shared by every open index.
//
// Calling order: bt_init first; then any number of bt_open / bt_create and operations on the
// handles; bt_close each handle; bt_exit last. bt_init may be called again after bt_exit.
// bt_page_size needs no initialisation and works on a file that is open at the same time.
//
// The library has no locks and its state is process-wide: callers serialise every call.
//
// Results: calls return 1 for success and -1 for failure (null for calls that return a handle),
// except where a call says otherwise. A failing call leaves what went wrong in the error words:
//   bt_operation    code of the public call that runs or ran last (BT_OP_* in btree/errors.h)
//   bt_error        what went wrong, 0 = nothing recorded (BT_E_* in btree/errors.h)
//   bt_error_where  number of the step that detected the failure (BT_AT_* in btree/errors.h)
//   bt_pool_error   the page buffer pool's own word (BT_POOL_* in btree/errors.h)
// Only bt_create, bt_open, bt_close, bt_flush and bt_exit clear bt_error and bt_error_where when
// they start; the other calls set them only on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "btree/errors.h"

// One open index handle. Opaque: every pointer handed back to the library is checked against the
// library's list of live handles before it is used.
struct BTree;

// Orders two keys: exactly -1, 0 or +1 for A before, equal to or after B. Any other result is
// outside the contract. A null comparison function stands for bt_compare_keys.
using bt_compare_fn = int (*)(const void* key_a, int16_t length_a, const void* key_b,
                              int16_t length_b);

extern int16_t bt_operation, bt_error, bt_error_where, bt_pool_error;

// Results of bt_find besides -1.
constexpr int16_t BT_FOUND = 2;              // *value: the key's first entry with a value >= 0
constexpr int16_t BT_NOT_FOUND = 3;          // *value: the value of the next entry in order
constexpr int16_t BT_NOT_FOUND_AT_END = -3;  // no entry follows the key; *value untouched

// Starts the library with a pool of buffer_count buffers of buffer_size bytes. 0 means the
// default (5 buffers, 512 bytes); a count below 4 becomes 4 and a size below 26 becomes 512.
// Returns 1, or -1: already initialised (BT_E_ALREADY_INIT) or out of memory (BT_E_NO_MEMORY).
int16_t bt_init(int16_t buffer_count, int16_t buffer_size);

// Closes every open handle, writes back every changed page and frees the pool. The library is
// shut down even when a step fails. Returns 1, or -1 with the first error met.
int16_t bt_exit();

// Creates (or truncates) file_name as an empty index with pages of page_size bytes (0 means 512;
// anything below 38 becomes 38). Returns the new handle, or null. A page size larger than the
// pool's buffers is refused (BT_E_PAGE_SIZE); so is a name that is open at the time. Only a
// regular file (links followed) is truncated: a directory, FIFO, device or socket of that name is
// refused without being opened (BT_E_CREATE), so the call never blocks.
BTree* bt_create(const char* file_name, bt_compare_fn compare, int16_t page_size);

// Opens an existing index file and checks its header. Several handles on one file share its
// pages and header. Returns the handle, or null: missing file or not a regular file once links
// are followed (BT_E_OPEN; never opened, so the call never blocks), damaged header
// (BT_E_HEADER_CHECK), page size larger than the pool's buffers (BT_E_PAGE_SIZE).
BTree* bt_open(const char* file_name, bt_compare_fn compare);

// Writes every changed page of the handle's file, then its header, each followed by a sync, so
// that the header on disk never describes pages that are not there yet. Returns 1 or -1.
int16_t bt_flush(BTree* tree);

// Flushes the handle's file and releases the handle; the last handle of a file closes it.
// Returns 1 or -1. A close whose flush fails leaves the handle open, so it can be closed later.
int16_t bt_close(BTree* tree);

// Reads the page size out of a file's header without opening it as an index. Returns the page
// size, or -1: the file is not a regular file once links are followed (refused without being
// opened, so the call never blocks) or cannot be opened for reading and writing (BT_E_OPEN), is
// shorter than the header (BT_E_PAGE_GET) or its header is damaged (BT_E_HEADER_CHECK).
int16_t bt_page_size(const char* file_name);

// Whether the first bytes of a file (head, length of them) are laid out as the header this library
// writes: at least the header's 26 bytes, a page size from 38 to 32,767 and a height of at most
// 32 levels (more than a tree of 2^32 pages of two entries can have). A header whose check word
// is wrong still starts as an index: it is a damaged one, which bt_open refuses; a text file, a
// file of zeros or a program does not. Returns 1 or 0; needs no initialisation, sets no error.
int16_t bt_starts_as_index(const void* head, size_t length);

// Looks key up. Returns BT_FOUND, BT_NOT_FOUND, BT_NOT_FOUND_AT_END or -1 = error (a null key
// with a length above 0, or a negative length: BT_E_KEY).
int16_t bt_find(BTree* tree, const void* key, int16_t key_length, int32_t* value);

// One entry copied out of the index by the ordered walk. The caller owns the record and its key
// buffer; the record is the whole position of a walk, so a walk needs nothing else kept between
// its steps. A buffer of bt_buffer_size() bytes holds every key the index can hold.
struct BTEntry {
    void* key;           // the caller's buffer, which receives the entry's key bytes
    int16_t key_size;    // its size in bytes
    int16_t key_length;  // set by the walk: the length of the entry's key
    int32_t value;       // set by the walk: the entry's value
};

// The ordered walk over a tree's entries, in entry order (keys by the handle's comparison, then
// values). bt_walk_first copies out the first entry not less than (key, INT32_MIN): the key's
// first entry, or the entry where the key would stand; the empty key starts at the first entry of
// the index. bt_walk_next copies out the first entry after (entry->key, entry->value), normally
// the entry the last step copied out.
//
// Each step is found from the entry it starts at, not from a place in a page, so the index may
// change between two steps, through this handle or another: after the entry just copied out is
// deleted, bt_walk_next goes on with the entry that followed it, and an entry inserted after it
// is met. A step that follows the last one with nothing changed in between costs no descent.
//
// The key bytes copied out are the bytes stored: adjacent entries whose keys compare equal may
// share one copy in a page, so an entry's key may come out in the spelling of such a neighbour
// (under a comparison where only identical keys are equal, every key comes out as inserted).
//
// Walking a key prefix: the keys that begin with a prefix P, compared as bt_compare_keys compares
// (A to Z folded), stand together in the order of bt_compare_keys and of any comparison that only
// orders its ties, and the walk from P meets them first. Keys of other spellings of P (other
// letter cases) stand among them; a caller that wants P's exact bytes skips those. To pass over
// the keys that begin with a longer prefix Q, start again at the first key after all of them.
//
// Results: 1 with *entry set; BT_NOT_FOUND_AT_END when no entry follows (*entry untouched); -1:
// the entry record is null or its key length does not fit its buffer (BT_E_ENTRY_RECORD), the
// entry's key is longer than the buffer (BT_E_KEY_BUFFER, *entry untouched: a larger buffer may
// take the same step again), or a page is damaged (BT_E_DAMAGED at BT_AT_WALK, also when the
// entries a step meets are out of order) or could not be read.
int16_t bt_walk_first(BTree* tree, const void* key, int16_t key_length, BTEntry* entry);
int16_t bt_walk_next(BTree* tree, BTEntry* entry);

// Checks the whole index: its header, every page, the order of the entries, the links of every
// level, the separators and the free list. Returns 1 when the index is sound, or -1: a problem
// was found (BT_E_DAMAGED at BT_AT_CHECK), or a page could not be read. problem receives a
// description of the first problem found (page number and what is wrong; the empty text when
// none was found), cut to size - 1 bytes and terminated; problem may be null when size is 0.
int16_t bt_check(BTree* tree, char* problem, size_t size);

// Inserts the entry (key, value). duplicates 0 = the key may occur only once in the index.
// Returns 1, or -1: the key is present and duplicates is 0 (BT_E_DUPLICATE_KEY), the same
// (key, value) is present (BT_E_DUPLICATE_ENTRY), the key is null with a length above 0
// (BT_E_KEY), or a page step failed. A key that cannot fit a page (or a negative length) is
// refused with -1 before anything changes, the error words left as they were.
int16_t bt_insert(BTree* tree, const void* key, int16_t key_length, int32_t value,
                  int16_t duplicates);

// The length of the longest key bt_insert takes into the handle's index: its page size, or the
// pool's buffer size when that is smaller, less the bytes a page needs beside one key. Returns the
// length, or -1 for a handle that is not open.
int16_t bt_longest_key(BTree* tree);

// Deletes the entry (key, value). Returns 1, or -1: the tree is empty (BT_E_EMPTY_TREE), the entry
// is not there (BT_E_NOT_IN_LEAF), the key is null with a length above 0 or its length is
// negative (BT_E_KEY), or a page step failed.
int16_t bt_delete(BTree* tree, const void* key, int16_t key_length, int32_t value);

// What an error word (a BT_E_* value, as bt_error holds) means, in a few lower-case words without
// a full stop; "unknown error" for a number that is none.
const char* bt_error_text(int16_t error);

// The pool's buffer count and buffer size; 0 when the library is not initialised.
int16_t bt_buffer_count();
int16_t bt_buffer_size();

// Adds n buffers to the pool. Returns the number added (0 when not initialised); fewer than n,
// which includes every negative n, sets BT_E_NO_MEMORY.
int16_t bt_add_buffers(int16_t n);

// Removes up to n buffers, least recently used first, writing changed ones back; the pool keeps
// at least 4. Returns the number removed (0 when not initialised).
int16_t bt_remove_buffers(int16_t n);

// The default comparison: bytes compared as unsigned, with only 'A' to 'Z' folded to lower case;
// a shorter key sorts before a longer one with the same leading bytes, the empty key first of all.
// Keys of different lengths never compare equal.
int bt_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b);
