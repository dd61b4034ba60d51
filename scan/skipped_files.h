// SPDX-License-Identifier: MIT
// The program's own files, which a scan leaves out: the index and its copies, the report and the
// JSON report change with every scan, so a drive that holds them would report them every time.
//
// A file is known by its name and its file (device and inode), so another path to the same file
// is left out too and a file of the same name elsewhere is not. A family of files (the damaged
// copies of the index) is known by a name prefix and the directory that holds them.
//
// Threads: skipped_files_of in the main thread; is_skipped_file from any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct SkippedFile {
    std::string name;  // the file's name, or the prefix of the names of a family
    bool prefix = false;
    dev_t device = 0;  // of the file itself, or of a family's directory
    ino_t inode = 0;
};

using SkippedFiles = std::vector<SkippedFile>;

// The entries for files (host paths of single files) and families (host paths whose last
// component is a name prefix, such as "/var/lib/fileward/fileward.idx.damaged-"). Files that do
// not exist, and families whose directory does not, are left out.
SkippedFiles skipped_files_of(const std::vector<std::string>& files,
                              const std::vector<std::string>& families);

// True when the file name at host_path is one of skipped. Costs a stat only when the name
// matches an entry.
bool is_skipped_file(const SkippedFiles& skipped, std::string_view name,
                     const std::string& host_path);
