// SPDX-License-Identifier: MIT
// The scan threads and the directory walk.
//
// A scan runs one thread per pattern of the shell's request; each thread walks every drive of the
// request from its root, checks each file matching its pattern ("*." + an extension) against the
// index and gives its results to the request's output (scan_output.h): its start, the lines of
// each file and directory, its finish, also when the scan was stopped by clearing scan_active.
// Before its finish, a thread whose walk of every drive ended without a stop gives the removed
// files that walk found (removed_files.h).
// The engine knows no list or window: the shell's output puts the results where they are shown
// and kept.
//
// The walk of one directory checks its matching files first, then walks each subdirectory
// completely, in the order the directory search returns them; each level reads its subdirectory
// names whole and ends its search before it descends, so one search at most is open at a time.
// System files (links, devices, pipes, sockets) are never checked, and every directory is entered
// whatever its permission bits; names beginning with '.' (hidden ones) are checked and entered only
// with the Hidden option (search attribute FILE_HIDDEN; 0 without it). A directory that cannot be
// searched is named in the error list and counts as a failure. The walk never follows a link and
// never leaves the file system of its drive, also when names are swapped while it runs
// (scan/walk_open.h). The walk keeps its levels on the heap, not the thread's stack, so no depth
// of tree can overflow the stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/file_readers.h"
#include "scan/removed_files.h"
#include "scan/scan_output.h"
#include "scan/skipped_files.h"

// One scan as the shell asks for it.
struct ScanRequest {
    std::string drives;                 // the selected drive letters, in list order
    std::vector<std::string> patterns;  // one per thread: "*." + an extension, in list order
    ScanOutput* output = nullptr;       // takes every result of the scan; the shell's, never null
    bool replace = false;               // the Replace option: a changed CRC replaces the stored one
    bool hidden = false;                // the Hidden option: names beginning with '.' are walked
    std::vector<std::string> own_files;     // host paths of the program's own files, left out
    std::vector<std::string> own_families;  // host paths ending in a name prefix, left out
    uint32_t readers = 0;  // file readers per scan thread (1: the walk reads itself); 0: automatic
    ReadFileFunction read_file = nullptr;  // how the readers read a file; null: the scan's own
};

// The one argument record of every thread of a scan. Owned by the scan engine and reused for
// every scan. launch_scan_threads fills it from the request: drives (the available ones), the
// output, replace, the skipped files and, for each thread in turn, pattern. The threads read
// drives, the output, replace and the skipped files throughout their run and copy pattern at their
// start; nothing is written while a thread of the scan runs except pattern, under the handover_sem
// protocol.
struct ScanJob {
    std::string drives;            // the available drives of the request, in its order
    std::string pattern;           // the pattern of the thread being started
    ScanOutput* output = nullptr;  // the request's
    bool replace = false;          // the Replace option
    bool hidden = false;           // the Hidden option
    SkippedFiles skipped;          // the program's own files
    uint32_t readers = 1;          // file readers of each thread's walk; 1: the walk reads itself
    ReadFileFunction read_file = nullptr;  // the request's
};

extern ScanJob scan_job;

// Main thread: starts one scan thread per pattern of request at idle-time priority, each after
// the previous one has taken its pattern. Each thread's walk has readers_per_thread(request's
// readers, the number of patterns, the online processors) file readers (file_readers.h).
// A drive of the request whose directory is missing or not a directory is left out of the scan:
// its result says "ERROR: Drive C: is not available", and it counts as a failure. The scan tally
// is reset first. Returns the number of threads created, 0 when there is no pattern; the scan has
// ended when that many thread_finished results have been given. A thread that cannot be created
// gives a launch_failed result and is left out. The Start command sets scan_active to 1 before
// the call. Threads of an earlier launch that have not been waited for are waited for first.
int32_t launch_scan_threads(const ScanRequest& request);

// Main thread: waits until every thread of the last launch has returned. Called by the end of a
// scan, after the last thread_finished, and before the program ends.
void wait_scan_threads();

// The entry of a scan thread; argument points to the ScanJob.
void scan_thread(void* argument);

// Walks the directory of path (a program path: a directory, a backslash and the file pattern,
// such as "C:\*.EXE" or "C:\OS2\DLL\*.EXE") and every directory below it, checking each file
// that matches the pattern with the search attribute attribute (the threads pass FILE_HIDDEN with
// the Hidden option, else 0), except the job's skipped files. files counts the files checked, also
// those that could not be read; a file interrupted by clearing scan_active is not counted. The job
// gives the output, the Replace option and the skipped files. removed gains the removed files of
// every directory the walk listed completely (removed_files.h), for the thread to report once its
// walk of every drive has finished.
void scan_directory(const std::string& path, uint16_t attribute, const ScanJob& job, int64_t& files,
                    std::vector<RemovedFile>& removed);
