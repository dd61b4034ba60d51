// SPDX-License-Identifier: MIT
// The directory search: DosFindFirst, DosFindNext, DosFindClose, and list_directory_at, the one
// reading of a directory that a walk makes.
//
// A search lists the entries of one directory whose names match a pattern (name_match.h) and
// whose attributes the caller asked for. Entries are reported in the order the host directory
// gives them, never "." or "..", each with the attributes below:
//   FILE_DIRECTORY  a directory
//   FILE_READONLY   no write permission bit (owner, group or others) is set
//   FILE_HIDDEN     the name begins with '.'
//   FILE_SYSTEM     neither a regular file nor a directory: devices, pipes, sockets, and symbolic
//                   links, which are never followed (a link to a directory is not a directory)
// FILE_ARCHIVED is never reported. An entry with FILE_HIDDEN, FILE_SYSTEM or FILE_DIRECTORY is
// returned only when the search attribute holds each of those it has; so attribute 0 returns only
// regular files whose names do not begin with '.', and FILE_DIRECTORY adds the directories.
//
// An entry on another file system than the searched directory (a mount point) is never reported,
// so a walk from a drive's root stays on the file system it started on; the mounted file system
// has its own drive letter (drive_map.h).
//
// Each handle belongs to one search; different handles may be used by different threads at the
// same time.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/errors.h"

using HDIR = USHORT;
constexpr HDIR HDIR_CREATE = 0xFFFF;  // never a live handle; what a failed DosFindFirst leaves

constexpr USHORT FILE_NORMAL = 0x00;
constexpr USHORT FILE_READONLY = 0x01;
constexpr USHORT FILE_HIDDEN = 0x02;
constexpr USHORT FILE_SYSTEM = 0x04;
constexpr USHORT FILE_DIRECTORY = 0x10;
constexpr USHORT FILE_ARCHIVED = 0x20;

// Dates and times as packed 16-bit words, in local time:
//   date: bits 15-9 years since 1980, bits 8-5 month 1-12, bits 4-0 day 1-31
//   time: bits 15-11 hours, bits 10-5 minutes, bits 4-0 seconds / 2
// Times before 1980 read as 1980-01-01 00:00:00, times after 2107 as 2107-12-31 23:59:58.
struct FILEFINDBUF {
    USHORT creation_date;  // Linux keeps no creation time: the time of the last status change
    USHORT creation_time;
    USHORT access_date;  // last access
    USHORT access_time;
    USHORT write_date;  // last change of the contents
    USHORT write_time;
    ULONG file_size;       // bytes; 0xFFFFFFFF for 4 GiB and more
    ULONG allocated_size;  // bytes of the blocks the file occupies, cut the same way
    USHORT attributes;     // FILE_* bits above
    BYTE name_length;      // bytes in name before its terminating NUL
    char name[256];        // the program's form of the entry's name (host_path.h)
};

// Begins a search of the directory of spec, a program path whose last component is the pattern
// ("C:\*.EXE", "C:\OS2\*.*"). *dir receives a new handle (the value passed in is not used).
// found points to found_size bytes that take up to *count records; *count is set to the number
// written. The search stays open, also when it reached the end, until DosFindClose.
// ERROR_INVALID_PARAMETER: a null pointer or *count 0. ERROR_BUFFER_OVERFLOW: found_size too
// small for one record. ERROR_INVALID_DRIVE, ERROR_PATH_NOT_FOUND: the directory cannot be
// translated (host_path.h), does not exist or is not a directory. ERROR_ACCESS_DENIED: it cannot
// be read. ERROR_NOT_ENOUGH_MEMORY: no more handles or descriptors. ERROR_NO_MORE_FILES: no entry
// matches. On every failure no search is open and *dir is HDIR_CREATE.
APIRET DosFindFirst(const char* spec, HDIR* dir, USHORT attribute, FILEFINDBUF* found,
                    USHORT found_size, USHORT* count);

// The next entries of the search dir, as DosFindFirst. ERROR_INVALID_HANDLE: dir is not open.
// ERROR_NO_MORE_FILES: nothing is left (*count 0).
APIRET DosFindNext(HDIR dir, FILEFINDBUF* found, USHORT found_size, USHORT* count);

// Ends the search dir and frees its handle. ERROR_INVALID_HANDLE: dir is not open.
APIRET DosFindClose(HDIR dir);

// One directory read once for a walk that checks its files and then enters its subdirectories:
// what DosFindFirst would return for the directory and the files' pattern with the search
// attribute, and for "*.*" (every name) with FILE_DIRECTORY, from one pass over the directory and
// without a status of every entry.
struct ListedDirectory {
    std::string name;   // program form, as FILEFINDBUF::name
    USHORT attributes;  // FILE_DIRECTORY, with FILE_READONLY when no write permission bit is set
};

struct DirectoryListing {
    unsigned long long device = 0;  // file system of the listed directory (st_dev)
    // The names a search of the pattern with the search attribute returns, in directory order. A
    // regular file is known by the type the directory gives, without a status of its own, so one
    // that is a mount point (another file system's file bound over it) is listed too: the caller,
    // which opens it, leaves it out when the opened file is not on device.
    std::vector<std::string> files;
    // The entries a search of "*.*" with FILE_DIRECTORY and the search attribute's FILE_HIDDEN
    // returns that are directories, in directory order: hidden ones only with FILE_HIDDEN, never
    // links or mount points.
    std::vector<ListedDirectory> directories;
};

// Reads the directory open at directory (a descriptor that may be used for reading it, which stays
// open and whose position is not used) into *listing, replacing what it held, with pattern the
// pattern of the files ("*.EXE") and the search attribute attribute. Entry types come from the
// directory where it gives them: only directories, and entries whose type the directory does not
// give, are asked for their status. The directory is read through a descriptor of its own, closed
// before the return. NO_ERROR, also when nothing is listed; ERROR_INVALID_PARAMETER: a null
// pointer; ERROR_PATH_NOT_FOUND: directory is not an open directory; ERROR_ACCESS_DENIED: it
// cannot be read; ERROR_NOT_ENOUGH_MEMORY: no descriptor or memory for the search;
// ERROR_READ_FAULT: the reading failed part-way (an I/O error, a network file system gone). On
// failure *listing is empty.
APIRET list_directory_at(int directory, const char* pattern, USHORT attribute,
                         DirectoryListing* listing);

// list_directory_at with the entry types the directory gives (types_from_directory) or, as on a
// file system that gives none, with a status of every entry that could be listed. For tests.
APIRET list_directory_at_with(int directory, const char* pattern, USHORT attribute,
                              bool types_from_directory, DirectoryListing* listing);
