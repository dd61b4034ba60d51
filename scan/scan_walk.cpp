// SPDX-License-Identifier: MIT
// The directory walk: scan_directory. Runs in the scan threads, each walk with its own listings and
// its own file reader, or its own readers.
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
//
// With more than one reader for its thread (ScanJob::readers) the walk starts a pool of readers
// for each drive (file_readers.h) and goes on ahead of them: every item it would give (a
// directory entered, a directory's failure, a listed file) waits in a queue of at most
// queue_capacity items in the walk's order, each file to be read queued to the readers as it is
// listed; the oldest item is given once its file is read, so the index is looked up, the tally
// counted and the results given by the walk thread alone, in the same order as when it reads each
// file itself. A waiting file holds its directory open, so such a walk has at most queue_capacity
// directories open beside the one it lists. Each reader keeps its own buffer; the walk's hints
// of the files ahead are for its own reader only, when it has no readers.
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/dos.h"
#include "scan/file_crc16.h"
#include "scan/file_readers.h"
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

struct WaitingItem;

struct WalkContext {
    std::string pattern;  // the file pattern, such as "*.EXE"
    uint16_t attribute;   // search attribute of the files
    ScanOutput* output;
    int64_t* files;  // the thread's count of files checked
    bool replace;    // the Replace option
    const SkippedFiles* skipped;
    FileCrc16Reader* reader;            // the walk's own
    FileReaders* readers;               // the walk's readers; no pool: the walk reads itself
    std::deque<WaitingItem>* waiting;   // with readers, at most queue_capacity; else null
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

// A listed file on its way through the walk: its program path and host path.
struct ListedFile {
    std::string name;  // as listed
    std::string full_path;
    std::string host_path;
    bool mapped = false;  // host_path is the file's
};

// What the walk does with a listed file.
enum class FileStep : uint8_t {
    skip,      // one of the program's own files: nothing
    too_long,  // a path the index cannot take: a failure, not read
    read,      // read it (or, when it is not mapped, count it as a file that cannot be opened)
};

// The paths of the file name in dir and what is done with it. The program's own files are left
// out, and a path the index cannot take is not read.
FileStep prepare_file(const WalkContext& walk, const std::string& dir, const std::string& name,
                      ListedFile& file) {
    file.name = name;
    file.full_path = dir + "\\" + name;
    file.mapped = host_path_of(file.full_path.c_str(), &file.host_path) == NO_ERROR;
    if (file.mapped && !walk.skipped->empty() &&
        is_skipped_file(*walk.skipped, name, file.host_path)) {
        return FileStep::skip;
    }
    return file.full_path.size() > walk.longest_path ? FileStep::too_long : FileStep::read;
}

// Gives the failure of a file whose path the index cannot take, with shown_dir (its directory's
// shown form) as the directory line.
void give_too_long(const WalkContext& walk, const std::string& shown_dir, const ListedFile& file) {
    ++*walk.files;
    ++scan_tally.failures;
    walk.output->result(file_result(CHECK_INSERT_FAILED, name_too_long_lines(file.name), shown_dir,
                                    file.host_path, file.full_path, 0, no_crc));
}

// Checks the file's whole read (a FILE_CRC16_ result, and its CRC) against the index and gives
// its result, with shown_dir as the directory line. A file that turns out to be on another file
// system is left out.
void finish_file(const WalkContext& walk, const std::string& shown_dir, const ListedFile& file,
                 uint16_t read, uint16_t crc) {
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
            result = index_check_file(crc, file.full_path.c_str(), walk.replace, &stored_crc);
        }
        count_check_result(result);
        lines = check_result_lines(result, file.name, file.full_path);
    } else {
        ++scan_tally.failures;
        lines = unreadable_file_lines(read, file.name);
    }
    if (!lines.status.empty()) {  // an unchanged file gives no result
        walk.output->result(file_result(result, std::move(lines), shown_dir, file.host_path,
                                        file.full_path, crc, stored_crc));
    }
}

// Takes the CRC of the file name in dir (open at directory, listed on the file system device)
// with the walk's own reader and checks it against the index; gives its result.
void check_file(const WalkContext& walk, int directory, const std::string& dir,
                const std::string& shown_dir, const std::string& name, unsigned long long device) {
    ListedFile file;
    const FileStep step = prepare_file(walk, dir, name, file);
    if (step == FileStep::skip) {
        return;
    }
    if (step == FileStep::too_long) {
        give_too_long(walk, shown_dir, file);
        return;
    }
    uint16_t crc = 0;
    const uint16_t read =
        file.mapped ? walk.reader->read_at(directory, device, host_name_of(name).c_str(), crc)
                    : FILE_CRC16_OPEN_FAILED;
    if (!running()) {
        return;  // stopped while reading: the CRC may be partial, so the file does not count
    }
    finish_file(walk, shown_dir, file, read, crc);
}

// Hints the file name in dir (open at directory) to the walk's reader, unless it is one of the
// program's own files or its path is too long to be read.
void hint_file(const WalkContext& walk, int directory, const std::string& dir,
               const std::string& name, unsigned long long device) {
    ListedFile file;
    if (prepare_file(walk, dir, name, file) == FileStep::read && file.mapped) {
        walk.reader->hint_at(directory, device, host_name_of(name).c_str());
    }
}

// Checks the listed files of dir (open at directory) in their order with the walk's own reader,
// until the scan is stopped. The files after the one being checked are hinted to the reader, as
// many as it holds, so that they are read from the disk while it checks; the hints left over are
// dropped at the end, before the directory is closed.
void check_files_in_turn(const WalkContext& walk, int directory, const std::string& dir,
                         const std::string& shown_dir, const DirectoryListing& listing) {
    const std::vector<std::string>& files = listing.files;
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

// An item of a walk with readers waiting for its turn, in the walk's order: a listed file, queued
// to the readers or with its outcome known, a directory's failure to be given, or the entry into a
// directory to be told.
struct WaitingItem {
    ListedFile file;
    FileStep step = FileStep::read;
    bool queued = false;  // its read is the oldest queued one not yet taken back
    std::shared_ptr<const std::string> shown_dir;    // its directory's, shared by its files
    std::shared_ptr<const OpenDirectory> directory;  // held open until the file is checked
    std::optional<ScanResult> ready;                 // a directory's failure, given as it is
    std::string entered;                             // a directory entered; empty: none
};

// Gives the oldest waiting item: checks a file's outcome, once read, and gives its result, or
// gives a directory's failure or entry. False, giving nothing, for a file whose read the scan's
// stop cut short or left undone: every item after it is dropped unseen.
bool give_next(const WalkContext& walk) {
    const WaitingItem item = std::move(walk.waiting->front());
    walk.waiting->pop_front();
    if (!item.entered.empty()) {
        walk.output->entered(item.entered);
        return true;
    }
    if (item.ready) {
        walk.output->result(*item.ready);
        return true;
    }
    if (item.step == FileStep::too_long) {
        give_too_long(walk, *item.shown_dir, item.file);
        return true;
    }
    FileRead read{FILE_CRC16_OPEN_FAILED, 0, running()};
    if (item.queued) {
        read = files_waiting(*walk.readers) > 0 ? take_file_read(*walk.readers) : FileRead{};
    }
    if (!read.whole) {
        // Stopped: nothing after this file is given. The readers are settled before the
        // directories the dropped items hold are closed.
        settle_file_readers(*walk.readers);
        walk.waiting->clear();
        return false;
    }
    finish_file(walk, *item.shown_dir, item.file, read.read, read.crc);
    return true;
}

// Whether the oldest waiting item can be given without waiting.
bool next_is_ready(const WalkContext& walk) {
    return !walk.waiting->front().queued || file_read_ready(*walk.readers);
}

// Adds item behind the waiting ones, first giving the oldest while queue_capacity wait; a file
// to be read (item.queued) is queued to the readers as to_read. Nothing is added once the scan
// is stopped.
void add_waiting(const WalkContext& walk, WaitingItem item, FileToRead to_read) {
    while (walk.waiting->size() >= queue_capacity && running() && give_next(walk)) {
    }
    if (!running()) {
        return;
    }
    if (item.queued) {
        queue_file(*walk.readers, std::move(to_read));
    }
    walk.waiting->push_back(std::move(item));
    // What is ready is given at once, so the lists and the progress keep up with the readers.
    while (!walk.waiting->empty() && next_is_ready(walk) && give_next(walk)) {
    }
}

// Gives every waiting item in its turn, until the scan is stopped; then settles the readers, so
// that none of them still reads, gives the items before the first file whose read the stop cut
// short or left undone, and drops the rest, closing the directories they held.
void give_waiting(const WalkContext& walk) {
    while (!walk.waiting->empty() && running() && give_next(walk)) {
    }
    settle_file_readers(*walk.readers);
    while (!walk.waiting->empty() && give_next(walk)) {
    }
    walk.waiting->clear();
}

// A directory that exists but cannot be searched (no permission, no memory for the search), or
// that changed since its parent was listed, is a failure of the scan, listed once per scan
// whichever thread meets it first, with line after its own. One that is gone (removed while the
// scan runs) is not.
void note_failed_directory(const WalkContext& walk, const std::string& dir, const char* line) {
    if (!count_failed_directory(dir)) {
        return;
    }
    std::string host_dir;
    host_path_of(dir.c_str(), &host_dir);
    if (walk.waiting == nullptr) {
        walk.output->result(directory_failed_result(dir, host_dir, line));
        return;
    }
    WaitingItem item;
    item.ready = directory_failed_result(dir, host_dir, line);
    add_waiting(walk, std::move(item), FileToRead{});
}

// Tells the output that the walk entered dir, in its turn.
void tell_entered(const WalkContext& walk, const std::string& dir) {
    if (walk.waiting == nullptr) {
        walk.output->entered(dir);
        return;
    }
    WaitingItem item;
    item.entered = dir;
    add_waiting(walk, std::move(item), FileToRead{});
}

// Adds the listed files of dir (open as directory) behind the waiting items, in their order,
// until the scan is stopped: each file to be read is queued to the readers at once, and its
// outcome is checked and given in its turn.
void add_files_for_readers(const WalkContext& walk,
                           const std::shared_ptr<const OpenDirectory>& directory,
                           const std::string& dir, const std::string& shown_dir,
                           const DirectoryListing& listing) {
    const auto shown = std::make_shared<const std::string>(shown_dir);
    for (size_t i = 0; i < listing.files.size() && running(); ++i) {
        WaitingItem item;
        item.step = prepare_file(walk, dir, listing.files[i], item.file);
        if (item.step == FileStep::skip) {
            continue;
        }
        item.queued = item.step == FileStep::read && item.file.mapped;
        item.shown_dir = shown;
        item.directory = directory;
        FileToRead to_read{directory->fd(), listing.device,
                           item.queued ? host_name_of(listing.files[i]) : std::string()};
        add_waiting(walk, std::move(item), std::move(to_read));
    }
}

// Checks the listed files of dir (open as directory) in their order, until the scan is stopped:
// with the walk's own reader, or, when it has readers, by adding them behind the waiting items.
void check_files(const WalkContext& walk, const std::shared_ptr<const OpenDirectory>& directory,
                 const std::string& dir, const DirectoryListing& listing) {
    if (listing.files.empty()) {
        return;
    }
    const std::string shown_dir = shown_name(dir);
    if (walk.waiting != nullptr) {
        add_files_for_readers(walk, directory, dir, shown_dir, listing);
    } else {
        check_files_in_turn(walk, directory->fd(), dir, shown_dir, listing);
    }
}

// Opens and reads dir (at relative below the drive's root) once, checks its files and, unless the
// scan stopped, finds its removed files (removed_files.h) and pushes dir as a level with the names
// of its subdirectories; a directory without subdirectories pushes nothing. Every listed directory
// is entered, whatever its permission bits: the listing leaves out hidden ones (unless the walk's
// attribute asks for them), links and mount points.
void enter(const WalkContext& walk, std::vector<Level>& levels, const std::string& dir,
           const std::string& relative) {
    tell_entered(walk, dir);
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
    const auto directory = std::make_shared<const OpenDirectory>(fd);
    DirectoryListing listing;
    if (const APIRET result =
            list_directory_at(directory->fd(), walk.pattern.c_str(), walk.attribute, &listing);
        result != NO_ERROR) {
        note_failed_directory(walk, dir, unsearchable_directory_line);
        return;
    }
    walk_listed(dir);
    check_files(walk, directory, dir, listing);
    if (!running()) {
        return;
    }
    find_removed_files(directory->fd(), dir, walk.pattern, (walk.attribute & FILE_HIDDEN) != 0,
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

// Walks the drive open for walk from dir, its root, and every directory below it, until the scan
// is stopped.
void walk_drive(const WalkContext& walk, std::string dir) {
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
    FileReaders readers;
    // One reader, or a pool that cannot be started, leaves the walk to read its files itself.
    start_file_readers(readers, job.readers, job.read_file);
    std::deque<WaitingItem> waiting;
    const WalkContext walk{path.substr(split + 1),
                           attribute,
                           job.output,
                           &files,
                           job.replace,
                           &job.skipped,
                           &reader,
                           &readers,
                           readers.pool ? &waiting : nullptr,
                           &drive,
                           longest_index_path(),
                           &removed};
    if (const APIRET result = drive.open(dir); result != NO_ERROR) {
        // A drive whose directory is gone was named when the scan started.
        if (result == ERROR_ACCESS_DENIED || result == ERROR_NOT_ENOUGH_MEMORY) {
            note_failed_directory(walk, dir, unsearchable_directory_line);
        }
    } else {
        walk_drive(walk, dir);
    }
    if (walk.waiting != nullptr) {
        give_waiting(walk);
    }
}
