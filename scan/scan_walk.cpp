// The directory walk: scan_directory. Runs in the scan threads, each walk with its own searches.
//
// Order: a directory's matching files first, then each subdirectory, completely, in the order the
// directory search returns them. The levels being walked are kept in a vector on the heap, each
// with its own open search of subdirectories, so the thread's stack does not grow with the depth
// of the tree. A level's search is begun and ended by that level only.
#include <string>
#include <vector>

#include "app/platform/kernel/dos.h"
#include "scan/crc16.h"
#include "scan/index_adapter.h"
#include "scan/scan_posts.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan/scan_threads.h"
#include "scan/shown_name.h"

namespace {

struct WalkContext {
    std::string pattern;  // the file pattern, such as "*.EXE"
    uint16_t attribute;   // search attribute of the files
    HWND status_list;
    HWND error_list;
    int64_t* files;  // the thread's count of files checked
    bool replace;    // the Replace option
};

// One directory being walked: its program path ("C:" for a root) and the search of its
// subdirectories, which stays open while a subdirectory below it is walked.
struct Level {
    std::string dir;
    HDIR search = HDIR_CREATE;
    FILEFINDBUF entry{};       // the entry the search returned last
    bool entry_taken = false;  // entry has been dealt with; the next one is to be asked for
};

bool running() {
    return scan_active.load() != 0;
}

// NO_ERROR with the first entry, ERROR_NO_MORE_FILES when there is none, or the search's error.
APIRET find_first(const std::string& spec, uint16_t attribute, HDIR& search, FILEFINDBUF& entry) {
    USHORT count = 1;
    search = HDIR_CREATE;
    const APIRET result =
        DosFindFirst(spec.c_str(), &search, attribute, &entry, sizeof entry, &count);
    return result == NO_ERROR && count != 1 ? ERROR_NO_MORE_FILES : result;
}

// A directory that exists but cannot be searched (no permission, no memory for the search) is a
// failure of the scan, listed once per scan whichever thread meets it first. One that is gone
// (removed while the scan runs) is not.
void note_unsearchable_directory(const WalkContext& walk, const std::string& dir, APIRET result) {
    if ((result == ERROR_ACCESS_DENIED || result == ERROR_NOT_ENOUGH_MEMORY) &&
        count_failed_directory(dir)) {
        post_unsearchable_directory(walk.error_list, shown_name(dir));
    }
}

bool find_next(HDIR search, FILEFINDBUF& entry) {
    USHORT count = 1;
    return DosFindNext(search, &entry, sizeof entry, &count) == NO_ERROR && count == 1;
}

// Takes the CRC of the file name in dir and checks it against the index; posts its lines, with
// shown_dir (dir's shown form) as the directory line.
void check_file(const WalkContext& walk, const std::string& dir, const std::string& shown_dir,
                const std::string& name) {
    const std::string full_path = dir + "\\" + name;
    std::string host_path;
    uint16_t crc = 0;
    const uint16_t read = host_path_of(full_path.c_str(), &host_path) == NO_ERROR
                              ? file_crc16(host_path.c_str(), crc)
                              : FILE_CRC16_OPEN_FAILED;
    if (!running()) {
        return;  // stopped while reading: the CRC may be partial, so the file does not count
    }
    ++*walk.files;
    FileLines lines;
    if (read == FILE_CRC16_DONE) {
        CheckResult result;
        {
            std::lock_guard<std::mutex> lock(index_lock);
            result = index_check_file(crc, full_path.c_str(), walk.replace);
        }
        count_check_result(result);
        lines = check_result_lines(result, name, full_path);
    } else {
        ++scan_tally.failures;
        lines = unreadable_file_lines(read, name);
    }
    post_file_lines(walk.status_list, walk.error_list, shown_dir, lines);
}

// Checks the files of dir that match the walk's pattern, in the order the search returns them.
void check_files(const WalkContext& walk, const std::string& dir) {
    HDIR search;
    FILEFINDBUF found;
    if (const APIRET result = find_first(dir + "\\" + walk.pattern, walk.attribute, search, found);
        result != NO_ERROR) {
        note_unsearchable_directory(walk, dir, result);
        return;
    }
    const std::string shown_dir = shown_name(dir);
    while (running()) {
        check_file(walk, dir, shown_dir, found.name);
        if (!running() || !find_next(search, found)) {
            break;
        }
    }
    DosFindClose(search);
}

// Only plain directories are entered: no read-only, hidden, system or archive bit, and no name
// beginning with '.'.
bool is_walked_directory(const FILEFINDBUF& entry) {
    return entry.attributes == FILE_DIRECTORY && entry.name[0] != '.';
}

// Checks the files of dir and, unless the scan stopped, pushes dir as a level with its search of
// subdirectories begun; a directory without subdirectories pushes nothing.
void enter(const WalkContext& walk, std::vector<Level>& levels, std::string dir) {
    check_files(walk, dir);
    if (!running()) {
        return;
    }
    Level level;
    level.dir = std::move(dir);
    if (find_first(level.dir + "\\*.*", FILE_DIRECTORY, level.search, level.entry) == NO_ERROR) {
        levels.push_back(std::move(level));
    }
}

}  // namespace

void scan_directory(const std::string& path, uint16_t attribute, HWND status_list, HWND error_list,
                    int64_t& files, bool replace) {
    const size_t split = path.rfind('\\');
    if (split == std::string::npos) {
        return;  // not a directory and a pattern
    }
    const WalkContext walk{
        path.substr(split + 1), attribute, status_list, error_list, &files, replace};
    std::vector<Level> levels;
    enter(walk, levels, path.substr(0, split));
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.entry_taken) {
            level.entry_taken = false;
            if (!running() || !find_next(level.search, level.entry)) {
                DosFindClose(level.search);
                levels.pop_back();
                continue;
            }
        }
        level.entry_taken = true;
        if (is_walked_directory(level.entry)) {
            // level may move when the vector grows: build the path before.
            std::string subdir = level.dir + "\\" + level.entry.name;
            enter(walk, levels, std::move(subdir));
        }
    }
}
