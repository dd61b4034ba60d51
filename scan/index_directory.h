// SPDX-License-Identifier: MIT
// The index entries of one directory, for the removed files of a scan: the names the index holds
// directly in a directory and its subdirectories that hold entries, found by one ordered walk
// over the keys that begin with the directory's key (btree.h); every entry below a directory
// that is gone; and the check of one entry whose file is gone. Both run in the scan
// threads with index_lock held by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names (program form, as the directory search gives them) of the index's entries directly
// in the directory dir (a program path such as "C:\bin"): the keys that begin with the exact key
// of dir followed by a backslash and hold no further backslash. The keys of each subdirectory are
// passed over with one new descent, so the walk costs a step per entry of dir and a descent per
// subdirectory that has entries. Keys of other spellings of dir (other letter cases), which stand
// among them, are skipped. False, with names cut short, when the index could not be walked (no
// open index, a page that could not be read); the caller then says nothing of dir.
// With subdirectories, also the names of dir's subdirectories that hold entries; the keys of
// other spellings of dir in a subdirectory's run are then stepped over one by one. Of
// subdirectories whose names differ only in case, only the first the walk meets is named.
bool index_names_in(const std::string& dir, std::vector<std::string>& names,
                    std::vector<std::string>* subdirectories = nullptr);

// An index entry below a directory: the program path of its own directory and its name.
struct IndexEntryPlace {
    std::string dir;
    std::string name;
};

// Every entry anywhere below the directory dir (a program path), in key order, by one ordered
// walk over the keys that begin with dir's key and a backslash; keys of other spellings of dir
// are skipped. False, with entries cut short, when the index could not be walked.
bool index_entries_below(const std::string& dir, std::vector<IndexEntryPlace>& entries);

// Results of index_check_removed.
enum RemovedCheck : uint16_t {
    REMOVED_KEPT = 0,           // the entry is there, and without replace it stays
    REMOVED_DELETED = 1,        // with replace: the entry was deleted
    REMOVED_GONE = 2,           // no entry of path any more (another thread took it)
    REMOVED_DELETE_FAILED = 3,  // with replace: the entry could not be deleted
};

// The entry of path (a program path) whose file is gone: looked up and, with replace, deleted.
// stored_crc receives the CRC the entry held, or -1 when there was none.
RemovedCheck index_check_removed(const std::string& path, bool replace, int32_t* stored_crc);
