// SPDX-License-Identifier: MIT
// The removed files of a scan thread: the index entries in the scope of its walk whose files the
// walk did not find.
//
// Scope: an entry directly in a directory the walk entered and listed completely (a listing that
// failed, and every directory below one that could not be searched, is never looked at), whose
// name matches the thread's pattern and is not hidden unless the walk takes hidden names. So an
// entry of a drive or pattern not scanned, or below a directory the walk did not enter (hidden,
// a link, another file system, unsearchable), is never called removed.
//
// Each directory's removed files are found from its own listing, once its files are checked: the
// index's names in that directory (index_names_in) that the listing did not hold. Each such name
// is looked at once in the open directory, without following links: a name that is there as
// anything but a directory (a link, a device, another file system's file, the program's own
// file, a file made since the listing) was left out by the walk's rules or came late, and is not
// removed. A subdirectory of which the index holds entries and that is not in the open directory
// at all is gone with everything in it: every entry below it in scope (its name matches the
// pattern; it and the directories on its way are not hidden unless the walk takes hidden names)
// is removed, found from the listed directory, since the walk cannot enter what is gone. The
// walk keeps what it found and reports it only when it has finished every drive
// (report_removed_files), so a scan stopped part-way calls nothing removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_output.h"

struct RemovedFile {
    std::string dir;   // the program path of its directory, such as "C:\bin"
    std::string name;  // its name, as the directory search gives names
};

// Adds to removed the removed files of dir (a program path), open at directory, whose listed
// files (the names the walk's search returned for pattern) are listed; hidden: the walk takes
// names beginning with '.'. Takes index_lock for the walk of the index.
void find_removed_files(int directory, const std::string& dir, const std::string& pattern,
                        bool hidden, const std::vector<std::string>& listed,
                        std::vector<RemovedFile>& removed);

// Gives one removed result for each of removed, in its order, to output, and counts each in the
// scan's tally; with replace the entry is deleted from the index first (a deletion that fails is
// a failure, with its own result). An entry that is gone by then (another thread's pattern took
// it) is passed over. Takes index_lock for each entry.
void report_removed_files(const std::vector<RemovedFile>& removed, bool replace,
                          ScanOutput& output);
