// SPDX-License-Identifier: MIT
// The work copy a scan updates (fileward.idx.work, index_files.h), made so that nothing put under
// its name by someone else is ever written: the file is made new (O_CREAT | O_EXCL, an
// unpredictable temporary name beside it), filled, synced and renamed to its name, and stays open
// here while the scan runs. The index library is given the process's own link to that descriptor
// (/proc/self/fd/N), so it opens exactly the file made here, whatever the name holds by then;
// only where /proc is not mounted does it get the name itself.
//
// Threads: main thread only (index_open and index_close).
#pragma once

#include <sys/types.h>

#include <string>

struct WorkCopy {
    int fd = -1;               // the file made, open; -1 when there is none
    std::string library_name;  // the name the index library opens it by
    dev_t device = 0;          // the file made
    ino_t inode = 0;
};

// Makes the work copy at name from the file open on from (read from its start), or empty when
// from is -1. False when it could not be made whole; nothing is left behind then.
bool make_work_copy(const std::string& name, int from, WorkCopy& copy);

// True when name is still the file made (nobody has put anything else under it).
bool work_copy_in_place(const std::string& name, const WorkCopy& copy);

// Closes the work copy's descriptor; the file stays as it is.
void close_work_copy(WorkCopy& copy);
