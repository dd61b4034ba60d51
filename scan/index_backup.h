// Copying the index's files: the last good copy and the work copy beside the index (their roles
// are described in index_files.h). A copy is written to a temporary file, synced, then renamed
// into place, so the copy on disk is always whole.
#pragma once

#include <string>

constexpr const char* index_backup_suffix = ".bak";

// Copies the file `from` to `to` atomically (a temporary file beside `to`, synced, then renamed).
// True when the whole copy is in place.
bool copy_file_atomically(const std::string& from, const std::string& to);

// True when the name is a regular file once links are followed; a directory, FIFO, device or
// socket of that name is not one, nor is a link that leads nowhere.
bool regular_file_exists(const std::string& name);
