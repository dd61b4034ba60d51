// SPDX-License-Identifier: MIT
// The checksum index adapter: the one place where the program uses the index library. It opens
// (or first creates) the index file "fileward.idx" in the current directory (index_files.h) at the
// start of a scan, checks one file's CRC against the value stored under the file's path, and
// closes the index at the end of the scan.
//
// Entries: key = the file's program path ("C:\dir\name") in the key format of index_key.h ('\'
// and '<' exchanged), without a terminator; value = the CRC in the low 16 bits, 0 in the high 16
// bits; one entry per key (inserted with duplicates not allowed).
//
// Key order: the library's default order (bt_compare_keys: only A to Z folded, shorter first),
// with ties broken by the plain bytes. Linux names differing only in letter case are different
// files and so keep different entries; an index written with the default order alone is still
// ordered correctly, because its keys were unique with case folded.
//
// Calling order: index_open and index_close in the main thread while no scan thread runs;
// index_check_file from any scan thread, with index_lock held for the whole call.
//
// The pool of a scan: the library's default of 5 buffers of 512 bytes would miss at every level
// of a tree 5 to 8 levels high on every lookup. index_open grows it to the pages of the index file
// the scan starts from plus half as many again for its growth, at least 1,000 buffers and at most
// 16 MiB of page buffers (32,767 buffers of 512 bytes, the most the library's 16-bit count holds;
// about 18 MiB with the buffers' own records). The whole-index check at the open reads every page
// through it, so a re-check of an index that fits finds its pages there. index_close shuts the
// library down, which frees the pool; the library's own defaults are unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "btree/btree.h"

// The name of the index file, opened in the current directory.
constexpr const char* index_file_name = "fileward.idx";

// The one open index of the program: set by index_open, used by index_check_file, and closed and
// reset to null by index_close. Null while no index is open.
extern BTree* index_tree;

// Results of index_open.
constexpr uint16_t INDEX_OPEN_DONE = 0;           // opened; its pages hold at least maxpath bytes
constexpr uint16_t INDEX_OPEN_INIT_FAILED = 1;    // the library could not be started; nothing open
constexpr uint16_t INDEX_OPEN_CREATE_FAILED = 2;  // neither opened nor created; library shut down
constexpr uint16_t INDEX_OPEN_CREATED = 3;        // no usable file: a new, empty one was created
constexpr uint16_t INDEX_OPEN_SMALL_PAGES = 4;    // opened, but its pages are smaller than maxpath
constexpr uint16_t INDEX_OPEN_RESTORED = 5;  // damaged: kept aside, the last good copy restored
constexpr uint16_t INDEX_OPEN_DAMAGED_CREATED = 6;   // damaged and no good copy: a new one created
constexpr uint16_t INDEX_OPEN_MISSING_RESTORED = 7;  // missing: the last good copy restored
constexpr uint16_t INDEX_OPEN_REFUSED = 8;  // one of its files is refused: index_open_refusal

// Starts the index library with its default pool, grows the pool to the pool of a scan, and opens
// the index of the current directory (index_files.h), checking it whole. The scan works on a copy
// of it (the work file), which replaces it only at index_close, so a scan that never ends changes
// nothing. A missing index is restored from the last good copy when that passes the check, else
// created with pages of max(maxpath + 50, 512) bytes. An index that cannot be opened as an index,
// fails the check or does not match its digest file (index_digest.h) is never overwritten: it is
// kept aside (keep_damaged_index) and the last good copy is restored when it passes the check and
// matches its own digest file, else a new index is created. An index that cannot be
// read and written, or a name that, links followed, is a directory, FIFO, device or socket, is left
// alone: result 2. maxpath is the system's maximum path length (DosQSysInfo). Results 0 and 4 (use
// the index); 3, 5, 6 and 7 (use it, and say in the status list what happened); 1 and 2 (no scan:
// the library is shut down again, so the next call starts afresh). Before anything is opened or
// removed, the index's files are checked (index_guard.h): a link that is not the user's own, a
// name that is a link, has other names or belongs to another user, and a baseline that does not
// start with the header the library writes (never taken for damage) are refused with result 8,
// left as they were. The caller holds the index's lock (IndexWriterLock), so the temporary files
// a killed run left beside the index's files are removed.
uint16_t index_open(int32_t maxpath);

// Why the last index_open gave INDEX_OPEN_REFUSED: one line naming the file and what is wrong
// ("/data/fileward.idx is a link", "/data/fileward.idx is not an index file"); empty otherwise.
const std::string& index_open_refusal();

// The outcome of checking one file against the index. The library rolls nothing back, so after
// a deletion that failed part-way (a page that could not be read) the old entry may be gone; the
// next scan then creates it again.
enum CheckResult : uint16_t {
    CHECK_UNCHANGED = 0,       // the index holds the same value
    CHECK_CREATED = 1,         // no entry existed; one was created
    CHECK_CHANGED = 2,         // the CRC differs and Replace is off; the index is unchanged
    CHECK_INSERT_FAILED = 3,   // no entry existed and inserting one failed
    CHECK_DELETE_FAILED = 4,   // the CRC differs, Replace is on, deleting the old entry failed
    CHECK_REPLACE_FAILED = 5,  // the old entry was deleted but the new one could not be inserted
    CHECK_REPLACED = 6,        // the CRC differs, Replace is on, the entry holds the new CRC
};

// Checks crc against the entry of path (a NUL-terminated program path) and updates the index:
// inserts a missing entry; with replace, swaps a different stored CRC for crc. The caller holds
// index_lock. A path whose key the index cannot take (too long for a page, or longer than a key
// length can say) gives CHECK_INSERT_FAILED; null path or no open index gives it too. When
// stored_crc is given, it receives the CRC the entry held before the call, or -1 when there was
// no entry.
CheckResult index_check_file(uint16_t crc, const char* path, bool replace,
                             int32_t* stored_crc = nullptr);

// The length of the longest program path whose key the open index takes (keys are as long as
// their paths, index_key.h), or -1 with no open index. The caller holds index_lock.
int32_t index_longest_path();

// Results of index_close.
constexpr uint16_t INDEX_CLOSE_DONE = 0;    // every change is on disk and the library is shut down
constexpr uint16_t INDEX_CLOSE_FAILED = 1;  // closing or shutting down failed: changes may be lost
constexpr uint16_t INDEX_CLOSE_NO_BACKUP = 2;  // closed, but the last good copy was not renewed

// The end of a scan's index in two steps, so that what the scan found can be written between
// them while the old baseline still stands:
// index_write_back closes index_tree (writing back every changed page and the header) and shuts
// the library down: the work file is whole on disk, and the index is still the baseline.
// INDEX_CLOSE_DONE or INDEX_CLOSE_FAILED (the work file is then removed). The library is shut
// down also when the close fails, so the next index_open starts afresh. With no index open it only
// shuts the library down (which does nothing when it is not running).
// index_commit then makes the work file the index; the index it replaces becomes the last good
// copy (commit_index). When it fails, the index stays as it was. It does nothing (INDEX_CLOSE_DONE)
// unless a work file was written back since the last commit.
// index_close does both.
uint16_t index_write_back();
uint16_t index_commit();
uint16_t index_close();
