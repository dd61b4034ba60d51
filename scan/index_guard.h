// SPDX-License-Identifier: MIT
// The checks that keep the index's files the user's own (the files are listed in index_files.h).
//
// fileward.idx may be a symbolic link only where nobody else can have put it: the link belongs
// to the effective user, the directory holding it is owned by that user or root and is neither
// world-writable nor group-writable (root's own group excepted for root), and the link leads to
// nothing yet or to a regular file of that user. Every other name of the index's files is used
// only when it is missing or passes the checks of platform/kernel/safe_file.h, with one
// exception: the index and its last good copy may be one file under both names, which is what a
// commit killed between its two renames leaves (commit_index makes the last good copy as a second
// name of the baseline); st_nlink 2 is then allowed, for those two names only.
#pragma once

#include <string>

#include "platform/kernel/safe_file.h"
#include "scan/index_files.h"

// Why the index named fileward.idx in the current directory may not be used as a link; empty
// when it is no link or a link the user's own. shown is the name the line starts with.
std::string linked_index_refusal(const std::string& shown);

// Looks at one of the index's files without opening it (check_own_file with the pair allowed).
OwnFileCheck check_index_file(const IndexFiles& files, const std::string& name);

// Opens one of the index's files for reading (open_own_file with the pair allowed): the
// descriptor, or -1 with *check saying why (missing, or refused).
int open_index_file(const IndexFiles& files, const std::string& name, OwnFileCheck* check);

// The first refusal among the index's files that a scan replaces or removes (the work copy, the
// last good copy and the digest files; the index and the lock are checked by their own users), or
// empty.
std::string index_files_refusal(const IndexFiles& files);
