// The index's last good copy and its damaged copy, beside the index file.
//
// After every clean close the index is copied to "fileward.idx.bak": written to a temporary file,
// synced, then renamed over the old copy, so the copy on disk is always one whole index. An index
// found damaged at open is never overwritten: it is renamed to "fileward.idx.damaged" (replacing
// an older one), and the last good copy is put back in its place.
#pragma once

#include <string>

constexpr const char* index_backup_suffix = ".bak";
constexpr const char* index_damaged_suffix = ".damaged";

// Copies the file `from` to `to` atomically (a temporary file beside `to`, synced, then renamed).
// True when the whole copy is in place.
bool copy_file_atomically(const std::string& from, const std::string& to);

// True when the name is a regular file once links are followed; a directory, FIFO, device or
// socket of that name is not one, nor is a link that leads nowhere.
bool regular_file_exists(const std::string& name);
