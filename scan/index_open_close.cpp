// The index cycle of a scan: index_open at Start, index_close at the end of the scan. Both run in
// the main thread while no scan thread uses the index. The index is the baseline of every check:
// a scan works on a copy of it, which replaces it only when the scan ends (index_files.h), and
// open checks it whole and never replaces a damaged one by an empty one while a good copy exists.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_files.h"
#include "scan/index_key.h"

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

// The files of the index the open handle works on; set by index_open, used by index_close.
IndexFiles open_files;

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

// Opens the file and checks every page of it. The handle, or null when the file is missing,
// cannot be opened as an index, or is damaged (a damaged file is left closed and unchanged).
BTree* open_sound_index(const std::string& name) {
    BTree* tree = bt_open(name.c_str(), index_compare_keys);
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

// Makes the work copy from a baseline or a last good copy and opens it; true when it passed the
// check. The copy needs no sync of its own: the close that ends the scan syncs the whole file
// before it takes the baseline's place.
bool open_copy_of(const std::string& from) {
    if (!regular_file_exists(from) || !copy_file_atomically(from, open_files.work)) {
        return false;
    }
    index_tree = open_sound_index(open_files.work);
    if (index_tree != nullptr) {
        return true;
    }
    unlink(open_files.work.c_str());
    return false;
}

// True when the name exists but, links followed, is not a regular file (a directory, FIFO, device
// or socket): it is neither an index nor damage, so it is neither kept aside nor created over. A
// link that leads nowhere counts as missing.
bool other_kind_of_file(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

uint16_t opened(int32_t maxpath, uint16_t result) {
    if (result != INDEX_OPEN_DONE) {
        return result;
    }
    // bt_page_size gives -1 on failure, which counts as too small.
    return bt_page_size(open_files.work.c_str()) < maxpath ? INDEX_OPEN_SMALL_PAGES
                                                           : INDEX_OPEN_DONE;
}

uint16_t open_failed() {
    // Shut down again, so the next Start initialises afresh instead of failing for good.
    bt_exit();
    return INDEX_OPEN_CREATE_FAILED;
}

}  // namespace

uint16_t index_open(int32_t maxpath) {
    if (bt_init(0, 0) != 1) {
        return INDEX_OPEN_INIT_FAILED;
    }
    open_files = index_files();
    grow_pool_for_scan(open_files);
    const std::string& name = open_files.index;
    // A work copy left behind is a scan that never finished: its changes are not the baseline.
    unlink(open_files.work.c_str());
    if (other_kind_of_file(name)) {
        return open_failed();
    }
    uint16_t made = INDEX_OPEN_CREATED;
    if (regular_file_exists(name)) {
        // An index that cannot be written is the user's to mend, never damage to replace.
        if (access(name.c_str(), R_OK | W_OK) != 0) {
            return open_failed();
        }
        // No room for the work copy is no damage either.
        if (!copy_file_atomically(name, open_files.work)) {
            unlink(open_files.work.c_str());
            return open_failed();
        }
        index_tree = open_sound_index(open_files.work);
        if (index_tree != nullptr) {
            return opened(maxpath, INDEX_OPEN_DONE);
        }
        unlink(open_files.work.c_str());
        // The baseline is never overwritten: the damaged file is kept aside, and the last good
        // copy takes its place when it passes the check too.
        if (!keep_damaged_index(name)) {
            return open_failed();
        }
        if (open_copy_of(open_files.backup)) {
            return opened(maxpath, INDEX_OPEN_RESTORED);
        }
        made = INDEX_OPEN_DAMAGED_CREATED;
    } else if (open_copy_of(open_files.backup)) {
        return opened(maxpath, INDEX_OPEN_MISSING_RESTORED);
    }
    const int32_t page_size = std::max(maxpath + page_margin, smallest_page_size);
    if (page_size <= std::numeric_limits<int16_t>::max()) {
        index_tree =
            bt_create(open_files.work.c_str(), index_compare_keys, static_cast<int16_t>(page_size));
    }
    if (index_tree == nullptr) {
        return open_failed();
    }
    return made;
}

uint16_t index_close() {
    if (index_tree == nullptr && bt_buffer_count() == 0) {
        return INDEX_CLOSE_DONE;
    }
    const int16_t closed = index_tree != nullptr ? bt_close(index_tree) : 1;
    index_tree = nullptr;
    // bt_exit also closes a handle whose close failed, trying its write-back once more.
    const int16_t ended = bt_exit();
    if (closed != 1 || ended != 1) {
        // The baseline stays as the last finished scan left it.
        unlink(open_files.work.c_str());
        return INDEX_CLOSE_FAILED;
    }
    // The work copy is whole on disk now: it becomes the baseline.
    switch (commit_index(open_files)) {
        case Commit::done:
            return INDEX_CLOSE_DONE;
        case Commit::no_backup:
            return INDEX_CLOSE_NO_BACKUP;
        case Commit::failed:
            break;
    }
    unlink(open_files.work.c_str());
    return INDEX_CLOSE_FAILED;
}
