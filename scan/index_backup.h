// SPDX-License-Identifier: MIT
// Copying the index's files: the last good copy and the work copy beside the index (their roles
// are described in index_files.h). A copy is written to a new temporary file of an unpredictable
// name beside its target (create_temporary_beside), synced, then renamed into place, so the copy
// on disk is always whole and nothing planted under a predictable name is written through.
#pragma once

#include <string>

constexpr const char* index_backup_suffix = ".bak";

// Makes `to` a new file holding the bytes of the file open on `from` (read from its start; none
// when from is -1): a temporary beside it, filled, synced and renamed to `to`. A `to` that exists
// and is not the user's own regular file of one name is left alone and nothing is made. The new
// file's descriptor (read and write), or -1.
int copy_to_new_file(int from, const std::string& to);

// Copies the file open on `from` (read from its start) to `to` atomically. A `to` that exists
// and is not the user's own regular file of one name is left alone and the copy fails. True when
// the whole copy is in place.
bool copy_file_atomically(int from, const std::string& to);

// True when the name is a regular file once links are followed; a directory, FIFO, device or
// socket of that name is not one, nor is a link that leads nowhere.
bool regular_file_exists(const std::string& name);
