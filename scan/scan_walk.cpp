// The directory walk: scan_directory. Runs in the scan threads, each walk with its own listings and
// its own file reader.
//
// Order: a directory's matching files first, then each subdirectory, completely, in the order the
// directory search returns them. Each directory is read once (list_directory_at): its matching
// files and its subdirectories come from the same pass. The walk never leaves its drive
// (walk_open.h): the drive's root is opened once, each directory is opened by its path from the
// root's descriptor, and each file by its name in the descriptor of the directory it was listed
// in, which is closed once its files are checked; so a walk has the root and at most one
// directory open at a time whatever the depth of the tree, and a deep tree cannot run the process
// out of descriptors. The levels being walked are kept in a vector on the heap, so the thread's
// stack does not grow with the depth either. A level holds only the names of its subdirectories
// not yet walked; the program path of the directory being walked, and its path below the root,
// are two strings that grow by a component on the way down and are cut back on the way up.
//
// Files are known as regular files by the type their directory gives, without a status of their
// own: each is opened and checked with one fstat by the walk's reader, which reads only a regular
// file on the drive's file system and leaves out a file bound over from another file system, as a
// search would. A name that is a link or no regular file any more when it is opened, or a
// directory that a link took the place of, changed while the scan ran: it gets its error line and
// is a failure. A path longer than the index takes is a failure without being read. The reader
// keeps one read buffer for the whole walk.
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/dos.h"
#include "scan/file_crc16.h"
#include "scan/index_adapter.h"
#include "scan/removed_files.h"
#include "scan/scan_results.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/scan_texts.h"
#include "scan/scan_threads.h"
#include "scan/shown_name.h"
#include "scan/walk_open.h"

namespace {

struct WalkContext {
    std::string pattern;  // the file pattern, such as "*.EXE"
    uint16_t attribute;   // search attribute of the files
    ScanOutput* output;
    int64_t* files;  // the thread's count of files checked
    bool replace;    // the Replace option
    const SkippedFiles* skipped;
    FileCrc16Reader* reader;            // the walk's own
    const WalkDrive* drive;             // the root of the walk's drive, open
    size_t longest_path;                // the longest program path the index takes
    std::vector<RemovedFile>* removed;  // the removed files the thread's walk found so far
};

// One directory being walked: the length of its program path within the walk's path ("C:" for a
// root) and of its path below the root within the walk's relative path, and the names of its
// subdirectories not yet walked, the next one last.
struct Level {
    size_t dir_length = 0;
    size_t relative_length = 0;
    std::vector<std::string> subdirectories;
};

// The descriptor of the directory being walked; closed when its files are checked.
class OpenDirectory {
  public:
    explicit OpenDirectory(int fd) : fd_(fd) {}
    ~OpenDirectory() { ::close(fd_); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool running() {
    return scan_active.load() != 0;
}

// A directory that exists but cannot be searched (no permission, no memory for the search), or
// that changed since its parent was listed, is a failure of the scan, listed once per scan
// whichever thread meets it first, with line after its own. One that is gone (removed while the
// scan runs) is not.
void note_failed_directory(const WalkContext& walk, const std::string& dir, const char* line) {
    if (count_failed_directory(dir)) {
        std::string host_dir;
        host_path_of(dir.c_str(), &host_dir);
        walk.output->result(directory_failed_result(dir, host_dir, line));
    }
}

// Takes the CRC of the file name in dir (open at directory, listed on the file system device) and
// checks it against the index; gives its result, with shown_dir (dir's shown form) as the
// directory line. The program's own files are left out, and so is a file that turns out to be on
// another file system. A path the index cannot take is not read.
void check_file(const WalkContext& walk, int directory, const std::string& dir,
                const std::string& shown_dir, const std::string& name, unsigned long long device) {
    const std::string full_path = dir + "\\" + name;
    std::string host_path;
    const bool mapped = host_path_of(full_path.c_str(), &host_path) == NO_ERROR;
    if (mapped && !walk.skipped->empty() && is_skipped_file(*walk.skipped, name, host_path)) {
        return;
    }
    if (full_path.size() > walk.longest_path) {
        ++*walk.files;
        ++scan_tally.failures;
        walk.output->result(file_result(CHECK_INSERT_FAILED, name_too_long_lines(name), shown_dir,
                                        host_path, full_path, 0, no_crc));
        return;
    }
    uint16_t crc = 0;
    const uint16_t read =
        mapped ? walk.reader->read_at(directory, device, host_name_of(name).c_str(), crc)
               : FILE_CRC16_OPEN_FAILED;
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

// Hints the file name in dir (open at directory) to the walk's reader, unless it is one of the
// program's own files or its path is too long to be read.
void hint_file(const WalkContext& walk, int directory, const std::string& dir,
               const std::string& name, unsigned long long device) {
    const std::string full_path = dir + "\\" + name;
    std::string host_path;
    if (full_path.size() > walk.longest_path ||
        host_path_of(full_path.c_str(), &host_path) != NO_ERROR ||
        (!walk.skipped->empty() && is_skipped_file(*walk.skipped, name, host_path))) {
        return;
    }
    walk.reader->hint_at(directory, device, host_name_of(name).c_str());
}

// Checks the listed files of dir (open at directory) in their order, until the scan is stopped.
// The files after the one being checked are hinted to the reader, as many as it holds, so that
// they are read from the disk while it checks; the hints left over are dropped at the end, before
// the directory is closed.
void check_files(const WalkContext& walk, int directory, const std::string& dir,
                 const DirectoryListing& listing) {
    const std::vector<std::string>& files = listing.files;
    if (files.empty()) {
        return;
    }
    const std::string shown_dir = shown_name(dir);
    size_t hinted = 1;  // files [1, hinted) have been hinted; the first is read at once
    for (size_t i = 0; i < files.size() && running(); ++i) {
        for (hinted = std::max(hinted, i + 1);
             hinted < files.size() && hinted < i + FileCrc16Reader::max_hinted; ++hinted) {
            hint_file(walk, directory, dir, files[hinted], listing.device);
        }
        check_file(walk, directory, dir, shown_dir, files[i], listing.device);
    }
    walk.reader->drop_hints();
}

// Opens and reads dir (at relative below the drive's root) once, checks its files and, unless the
// scan stopped, finds its removed files (removed_files.h) and pushes dir as a level with the names
// of its subdirectories; a directory without subdirectories pushes nothing. Every listed directory
// is entered, whatever its permission bits: the listing leaves out hidden ones (unless the walk's
// attribute asks for them), links and mount points.
void enter(const WalkContext& walk, std::vector<Level>& levels, const std::string& dir,
           const std::string& relative) {
    walk.output->entered(dir);
    int fd = -1;
    switch (open_walk_directory(*walk.drive, relative, &fd)) {
        case WalkOpened::open:
            break;
        case WalkOpened::gone:
            return;
        case WalkOpened::unsearchable:
            note_failed_directory(walk, dir, unsearchable_directory_line);
            return;
        case WalkOpened::changed:
            note_failed_directory(walk, dir, changed_directory_line);
            return;
    }
    const OpenDirectory directory(fd);
    DirectoryListing listing;
    if (const APIRET result =
            list_directory_at(directory.fd(), walk.pattern.c_str(), walk.attribute, &listing);
        result != NO_ERROR) {
        note_failed_directory(walk, dir, unsearchable_directory_line);
        return;
    }
    walk_listed(dir);
    check_files(walk, directory.fd(), dir, listing);
    if (!running()) {
        return;
    }
    find_removed_files(directory.fd(), dir, walk.pattern, (walk.attribute & FILE_HIDDEN) != 0,
                       listing.files, *walk.removed);
    if (listing.directories.empty()) {
        return;
    }
    std::vector<std::string> names;
    names.reserve(listing.directories.size());
    for (auto entry = listing.directories.rbegin(); entry != listing.directories.rend(); ++entry) {
        names.push_back(std::move(entry->name));
    }
    levels.push_back(Level{dir.size(), relative.size(), std::move(names)});
}

// The longest program path the open index takes, read once for a walk; with no open index any
// length, as the check of each file then fails whatever its path.
size_t longest_index_path() {
    std::lock_guard<std::mutex> lock(index_lock);
    const int32_t longest = index_longest_path();
    return longest < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(longest);
}

}  // namespace

void scan_directory(const std::string& path, uint16_t attribute, const ScanJob& job, int64_t& files,
                    std::vector<RemovedFile>& removed) {
    const size_t split = path.rfind('\\');
    if (split == std::string::npos) {
        return;  // not a directory and a pattern
    }
    std::string dir = path.substr(0, split);
    WalkDrive drive;
    FileCrc16Reader reader;
    const WalkContext walk{path.substr(split + 1),
                           attribute,
                           job.output,
                           &files,
                           job.replace,
                           &job.skipped,
                           &reader,
                           &drive,
                           longest_index_path(),
                           &removed};
    if (const APIRET result = drive.open(dir); result != NO_ERROR) {
        // A drive whose directory is gone was named when the scan started.
        if (result == ERROR_ACCESS_DENIED || result == ERROR_NOT_ENOUGH_MEMORY) {
            note_failed_directory(walk, dir, unsearchable_directory_line);
        }
        return;
    }
    std::string relative = walk_relative_path(dir);
    std::vector<Level> levels;
    enter(walk, levels, dir, relative);
    while (!levels.empty() && running()) {
        Level& level = levels.back();
        if (level.subdirectories.empty()) {
            levels.pop_back();
            continue;
        }
        dir.resize(level.dir_length);
        dir += '\\';
        dir += level.subdirectories.back();
        relative.resize(level.relative_length);
        append_walk_component(relative, level.subdirectories.back());
        level.subdirectories.pop_back();
        enter(walk, levels, dir, relative);  // may grow levels: level is not used after it
    }
}
