// SPDX-License-Identifier: MIT
// The index cycle of a scan: index_open at Start, index_write_back and index_commit (or
// index_close, both) at the end of the scan. All run in the main thread while no scan thread uses
// the index. The index is the baseline of every check: a scan works on a copy of it, which
// replaces it only when the scan ends (index_files.h), and open checks it whole and never
// replaces a damaged one by an empty one while a good copy exists.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/kernel/safe_file.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_digest.h"
#include "scan/index_files.h"
#include "scan/index_guard.h"
#include "scan/index_key.h"
#include "scan/scan_texts.h"
#include "scan/shown_name.h"
#include "scan/work_copy.h"

BTree* index_tree = nullptr;

namespace {

// A new index takes pages of the maximum path length plus room for an entry's other fields,
// never fewer than 512 bytes.
constexpr int32_t page_margin = 50;
constexpr int32_t smallest_page_size = 512;

// The pool of a scan (index_adapter.h): the index's pages and room for half as many again, at
// least smallest_scan_pool buffers and at most largest_scan_pool_bytes of page buffers.
constexpr int32_t smallest_scan_pool = 1000;
constexpr int64_t largest_scan_pool_bytes = int64_t{16} << 20;

// The files of the index the open handle works on; set by index_open, used by index_write_back
// and index_commit.
IndexFiles open_files;

// Why the last index_open refused the index's files; empty when it did not.
std::string refusal;

// The work copy the open handle works on; made by index_open, closed by index_write_back.
WorkCopy work_copy;

// Removes name when it is the user's own file (only such a work copy is ever left there).
void unlink_own(const std::string& name) {
    if (check_own_file(name).state == OwnFile::usable) {
        unlink(name.c_str());
    }
}

// True from an index_write_back that left the work file whole on disk until index_commit.
bool work_written_back = false;

// Bytes of the file, or 0 when it is missing or not a regular file.
int64_t file_length(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

// Grows the library's pool from its default to the pool of a scan, sized from the file the scan
// will work from (the index, else the last good copy). The page size is not known before the
// file is opened, so the pages are counted at the buffer size, which no page exceeds: a file of
// smaller pages only gets more room. A pool that cannot grow (no memory) stays as it is, and the
// scan runs with it. The library counts its buffers in 16 bits, so one call reaches any size it
// can hold.
void grow_pool_for_scan(const IndexFiles& files) {
    const int64_t buffer_size = std::max<int64_t>(bt_buffer_size(), 1);
    int64_t length = file_length(files.index);
    if (length == 0) {
        length = file_length(files.backup);
    }
    const int64_t pages = (length + buffer_size - 1) / buffer_size;
    const int64_t largest = std::min<int64_t>(largest_scan_pool_bytes / buffer_size,
                                              std::numeric_limits<int16_t>::max());
    const int64_t wanted = std::clamp<int64_t>(pages + pages / 2, smallest_scan_pool, largest);
    if (const int64_t more = wanted - bt_buffer_count(); more > 0) {
        bt_add_buffers(static_cast<int16_t>(more));
    }
}

// Opens the work copy and checks every page of it. The handle, or null when it cannot be opened
// as an index or is damaged (a damaged file is left closed and unchanged).
BTree* open_sound_work_copy() {
    BTree* tree = bt_open(work_copy.library_name.c_str(), index_compare_keys);
    if (tree == nullptr) {
        return nullptr;
    }
    if (bt_check(tree, nullptr, 0) == 1) {
        return tree;
    }
    // Nothing was changed, so the close writes only the header it read.
    bt_close(tree);
    return nullptr;
}

// Removes the work copy made, when its name still is that file.
void drop_work_copy() {
    if (work_copy_in_place(open_files.work, work_copy)) {
        unlink(open_files.work.c_str());
    }
    close_work_copy(work_copy);
}

// True when the file open on fd starts with the header the index library writes.
bool starts_as_index(int fd) {
    unsigned char head[64];
    const ssize_t length = pread(fd, head, sizeof head, 0);
    return length > 0 && bt_starts_as_index(head, static_cast<size_t>(length)) == 1;
}

// Makes the work copy from a last good copy and opens it; true when it passed the check.
bool open_copy_of_backup() {
    OwnFileCheck check;
    const int fd = open_index_file(open_files, open_files.backup, &check);
    if (fd < 0) {
        return false;
    }
    const OpenFile backup(fd);
    if (!make_work_copy(open_files.work, fd, work_copy)) {
        return false;
    }
    index_tree =
        index_digest_accepts(open_files.backup, work_copy.fd) ? open_sound_work_copy() : nullptr;
    if (index_tree != nullptr) {
        return true;
    }
    drop_work_copy();
    return false;
}

uint16_t opened(int32_t maxpath, uint16_t result) {
    if (result != INDEX_OPEN_DONE) {
        return result;
    }
    // bt_page_size gives -1 on failure, which counts as too small.
    return bt_page_size(work_copy.library_name.c_str()) < maxpath ? INDEX_OPEN_SMALL_PAGES
                                                                  : INDEX_OPEN_DONE;
}

uint16_t open_failed(uint16_t result = INDEX_OPEN_CREATE_FAILED) {
    // Shut down again, so the next Start initialises afresh instead of failing for good.
    bt_exit();
    drop_work_copy();
    return result;
}

uint16_t refused(std::string why) {
    refusal = std::move(why);
    return open_failed(INDEX_OPEN_REFUSED);
}

}  // namespace

uint16_t index_open(int32_t maxpath) {
    refusal.clear();
    if (bt_init(0, 0) != 1) {
        return INDEX_OPEN_INIT_FAILED;
    }
    open_files = index_files();
    if (!open_files.refusal.empty()) {
        return refused(open_files.refusal);
    }
    if (std::string why = index_files_refusal(open_files); !why.empty()) {
        return refused(std::move(why));
    }
    work_written_back = false;
    grow_pool_for_scan(open_files);
    const std::string& name = open_files.index;
    // A work copy or a temporary left behind is a scan that never finished: its changes are not
    // the baseline. The caller holds the index's lock, so no other run is writing them.
    unlink_own(open_files.work);
    remove_left_index_temporaries(open_files);
    OwnFileCheck check;
    const int fd = open_index_file(open_files, name, &check);
    if (fd < 0 && check.state == OwnFile::not_regular) {
        return open_failed();  // neither an index nor damage: neither kept aside nor created over
    }
    if (fd < 0 && own_file_refused(check)) {
        return refused(own_file_refusal(shown_name(name), check));
    }
    uint16_t made = INDEX_OPEN_CREATED;
    if (fd >= 0) {
        const OpenFile baseline(fd);
        // An index that cannot be written is the user's to mend, never damage to replace.
        if (access(name.c_str(), R_OK | W_OK) != 0) {
            return open_failed();
        }
        // A file that does not start as an index is no index at all, and no room for the work
        // copy is no damage either: neither is ever kept aside or replaced.
        if (!starts_as_index(fd)) {
            return refused(shown_name(name) + index_not_an_index_text);
        }
        if (!make_work_copy(open_files.work, fd, work_copy)) {
            return open_failed();
        }
        index_tree = index_digest_accepts(name, work_copy.fd) ? open_sound_work_copy() : nullptr;
        if (index_tree != nullptr) {
            return opened(maxpath, INDEX_OPEN_DONE);
        }
        drop_work_copy();
        // The baseline is never overwritten: the damaged file is kept aside, and the last good
        // copy takes its place when it passes the check too.
        if (!keep_damaged_index(name, fd)) {
            return open_failed();
        }
        if (open_copy_of_backup()) {
            return opened(maxpath, INDEX_OPEN_RESTORED);
        }
        made = INDEX_OPEN_DAMAGED_CREATED;
    } else if (open_copy_of_backup()) {
        return opened(maxpath, INDEX_OPEN_MISSING_RESTORED);
    }
    const int32_t page_size = std::max(maxpath + page_margin, smallest_page_size);
    if (page_size <= std::numeric_limits<int16_t>::max() &&
        make_work_copy(open_files.work, -1, work_copy)) {
        index_tree = bt_create(work_copy.library_name.c_str(), index_compare_keys,
                               static_cast<int16_t>(page_size));
    }
    if (index_tree == nullptr) {
        return open_failed();
    }
    return made;
}

const std::string& index_open_refusal() {
    return refusal;
}

uint16_t index_write_back() {
    work_written_back = false;
    if (index_tree == nullptr && bt_buffer_count() == 0) {
        return INDEX_CLOSE_DONE;
    }
    const int16_t closed = index_tree != nullptr ? bt_close(index_tree) : 1;
    index_tree = nullptr;
    // bt_exit also closes a handle whose close failed, trying its write-back once more.
    const int16_t ended = bt_exit();
    if (closed != 1 || ended != 1 || !work_copy_in_place(open_files.work, work_copy)) {
        // The baseline stays as the last finished scan left it; a name that no longer is the
        // work copy made is never made the baseline.
        drop_work_copy();
        return INDEX_CLOSE_FAILED;
    }
    close_work_copy(work_copy);
    work_written_back = true;
    return INDEX_CLOSE_DONE;
}

uint16_t index_commit() {
    if (!work_written_back) {
        return INDEX_CLOSE_DONE;
    }
    work_written_back = false;
    // The work copy is whole on disk: it becomes the baseline.
    switch (commit_index(open_files)) {
        case Commit::done:
            return INDEX_CLOSE_DONE;
        case Commit::no_backup:
            return INDEX_CLOSE_NO_BACKUP;
        case Commit::failed:
            break;
    }
    unlink_own(open_files.work);
    return INDEX_CLOSE_FAILED;
}

uint16_t index_close() {
    const uint16_t written_back = index_write_back();
    return written_back == INDEX_CLOSE_DONE ? index_commit() : written_back;
}
