// The directory walk: scan_directory. Runs in the scan threads, each walk with its own listings and
// its own file reader.
//
// Order: a directory's matching files first, then each subdirectory, completely, in the order the
// directory search returns them. Each directory is read once (list_directory): its matching files
// and its subdirectories come from the same pass, and its descriptor is closed before the first
// file is checked, so a walk has at most one directory open at a time whatever the depth of the
// tree: a deep tree cannot run the process out of descriptors. The levels being walked are kept in
// a vector on the heap, so the thread's stack does not grow with the depth either. A level holds
// only the names of its subdirectories not yet walked; the path of the directory being walked is
// one string that grows by a component on the way down and is cut back on the way up.
//
// Files are known as regular files by the type their directory gives, without a status of their
// own: each is opened and checked with one fstat by the walk's reader, which also leaves out a file
// bound over from another file system, as a search would. The reader keeps one read buffer for the
// whole walk.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/kernel/dos.h"
#include "scan/file_crc16.h"
#include "scan/index_adapter.h"
#include "scan/scan_results.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/scan_texts.h"
#include "scan/scan_threads.h"
#include "scan/shown_name.h"

namespace {

struct WalkContext {
    std::string pattern;  // the file pattern, such as "*.EXE"
    uint16_t attribute;   // search attribute of the files
    ScanOutput* output;
    int64_t* files;  // the thread's count of files checked
    bool replace;    // the Replace option
    const SkippedFiles* skipped;
    FileCrc16Reader* reader;  // the walk's own
};

// One directory being walked: the length of its program path within the walk's path ("C:" for a
// root), and the names of its subdirectories not yet walked, the next one last.
struct Level {
    size_t dir_length = 0;
    std::vector<std::string> subdirectories;
};

bool running() {
    return scan_active.load() != 0;
}

// A directory that exists but cannot be searched (no permission, no memory for the search) is a
// failure of the scan, listed once per scan whichever thread meets it first. One that is gone
// (removed while the scan runs) is not.
void note_unsearchable_directory(const WalkContext& walk, const std::string& dir, APIRET result) {
    if ((result == ERROR_ACCESS_DENIED || result == ERROR_NOT_ENOUGH_MEMORY) &&
        count_failed_directory(dir)) {
        std::string host_dir;
        host_path_of(dir.c_str(), &host_dir);
        walk.output->result(directory_failed_result(dir, host_dir, unsearchable_directory_line));
    }
}

// Takes the CRC of the file name in dir (listed on the file system device) and checks it against
// the index; gives its result, with shown_dir (dir's shown form) as the directory line. The
// program's own files are left out, and so is a file that turns out to be on another file system.
void check_file(const WalkContext& walk, const std::string& dir, const std::string& shown_dir,
                const std::string& name, unsigned long long device) {
    const std::string full_path = dir + "\\" + name;
    std::string host_path;
    const bool mapped = host_path_of(full_path.c_str(), &host_path) == NO_ERROR;
    if (mapped && !walk.skipped->empty() && is_skipped_file(*walk.skipped, name, host_path)) {
        return;
    }
    uint16_t crc = 0;
    const uint16_t read =
        mapped ? walk.reader->read(host_path.c_str(), crc, &device) : FILE_CRC16_OPEN_FAILED;
    if (!running()) {
        return;  // stopped while reading: the CRC may be partial, so the file does not count
    }
    if (read == FILE_CRC16_ELSEWHERE) {
        return;  // a mount point: not on the walk's file system, so not one of its files
    }
    ++*walk.files;
    FileLines lines;
    CheckResult result = CHECK_INSERT_FAILED;
    int32_t stored_crc = no_crc;
    if (read == FILE_CRC16_DONE) {
        {
            std::lock_guard<std::mutex> lock(index_lock);
            result = index_check_file(crc, full_path.c_str(), walk.replace, &stored_crc);
        }
        count_check_result(result);
        lines = check_result_lines(result, name, full_path);
    } else {
        ++scan_tally.failures;
        lines = unreadable_file_lines(read, name);
    }
    if (!lines.status.empty()) {  // an unchanged file gives no result
        walk.output->result(file_result(result, std::move(lines), shown_dir, host_path, full_path,
                                        crc, stored_crc));
    }
}

// Hints the file name in dir to the walk's reader, unless it is one of the program's own files.
void hint_file(const WalkContext& walk, const std::string& dir, const std::string& name) {
    std::string host_path;
    if (host_path_of((dir + "\\" + name).c_str(), &host_path) != NO_ERROR ||
        (!walk.skipped->empty() && is_skipped_file(*walk.skipped, name, host_path))) {
        return;
    }
    walk.reader->hint(host_path.c_str());
}

// Checks the listed files of dir in their order, until the scan is stopped. The files after the
// one being checked are hinted to the reader, as many as it holds, so that they are read from
// the disk while it checks.
void check_files(const WalkContext& walk, const std::string& dir, const DirectoryListing& listing) {
    const std::vector<std::string>& files = listing.files;
    if (files.empty()) {
        return;
    }
    const std::string shown_dir = shown_name(dir);
    size_t hinted = 1;  // files [1, hinted) have been hinted; the first is read at once
    for (size_t i = 0; i < files.size(); ++i) {
        if (!running()) {
            return;
        }
        for (hinted = std::max(hinted, i + 1);
             hinted < files.size() && hinted < i + FileCrc16Reader::max_hinted; ++hinted) {
            hint_file(walk, dir, files[hinted]);
        }
        check_file(walk, dir, shown_dir, files[i], listing.device);
    }
}

// Only plain directories are entered: no read-only, hidden, system or archive bit, and no name
// beginning with '.'.
bool is_walked_directory(const ListedDirectory& entry) {
    return entry.attributes == FILE_DIRECTORY && entry.name[0] != '.';
}

// Reads dir once, checks its files and, unless the scan stopped, pushes dir as a level with the
// names of its subdirectories; a directory without subdirectories pushes nothing.
void enter(const WalkContext& walk, std::vector<Level>& levels, const std::string& dir) {
    walk.output->entered(dir);
    DirectoryListing listing;
    if (const APIRET result =
            list_directory((dir + "\\" + walk.pattern).c_str(), walk.attribute, &listing);
        result != NO_ERROR) {
        note_unsearchable_directory(walk, dir, result);
        return;
    }
    check_files(walk, dir, listing);
    if (!running()) {
        return;
    }
    std::vector<std::string> names;
    for (ListedDirectory& entry : listing.directories) {
        if (is_walked_directory(entry)) {
            names.push_back(std::move(entry.name));
        }
    }
    if (!names.empty()) {
        std::reverse(names.begin(), names.end());
        levels.push_back(Level{dir.size(), std::move(names)});
    }
}

}  // namespace

void scan_directory(const std::string& path, uint16_t attribute, const ScanJob& job,
                    int64_t& files) {
    const size_t split = path.rfind('\\');
    if (split == std::string::npos) {
        return;  // not a directory and a pattern
    }
    FileCrc16Reader reader;
    const WalkContext walk{path.substr(split + 1), attribute, job.output, &files, job.replace,
                           &job.skipped,           &reader};
    std::string dir = path.substr(0, split);
    std::vector<Level> levels;
    enter(walk, levels, dir);
    while (!levels.empty() && running()) {
        Level& level = levels.back();
        if (level.subdirectories.empty()) {
            levels.pop_back();
            continue;
        }
        dir.resize(level.dir_length);
        dir += '\\';
        dir += level.subdirectories.back();
        level.subdirectories.pop_back();
        enter(walk, levels, dir);  // may grow levels: level is not used after it
    }
}
