// The index cycle of a scan: index_open at Start, index_close at the end of the scan. Both run in
// the main thread while no scan thread uses the index. The index is the baseline of every check,
// so open checks it whole and never replaces a damaged one by an empty one while a good copy
// exists (index_backup.h).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "btree/checker.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_key.h"

BTree* index_tree = nullptr;

namespace {

// A new index takes pages of the maximum path length plus room for an entry's other fields,
// never fewer than 512 bytes.
constexpr int32_t page_margin = 50;
constexpr int32_t smallest_page_size = 512;

}  // namespace

namespace {

// Opens the index file and checks every page of it. The handle, or null when the file is missing,
// cannot be opened as an index, or is damaged (a damaged file is left closed and unchanged).
BTree* open_sound_index() {
    BTree* tree = bt_open(index_file_name, index_compare_keys);
    if (tree == nullptr)
        return nullptr;
    std::string problem;
    if (bt_check_index(tree, &problem) == 1)
        return tree;
    // Nothing was changed, so the close writes only the header it read.
    bt_close(tree);
    return nullptr;
}

// True when the name exists but, links followed, is not a regular file (a directory, FIFO, device
// or socket): it is neither an index nor damage, so it is neither kept aside nor created over. A
// link that leads nowhere counts as missing.
bool other_kind_of_file(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

uint16_t opened(int32_t maxpath, uint16_t result) {
    if (result != INDEX_OPEN_DONE)
        return result;
    // bt_page_size gives -1 on failure, which counts as too small.
    return bt_page_size(index_file_name) < maxpath ? INDEX_OPEN_SMALL_PAGES : INDEX_OPEN_DONE;
}

}  // namespace

uint16_t index_open(int32_t maxpath) {
    if (bt_init(0, 0) != 1) {
        return INDEX_OPEN_INIT_FAILED;
    }
    const std::string name = index_file_name;
    const std::string backup = name + index_backup_suffix;
    uint16_t made = INDEX_OPEN_CREATED;
    if (other_kind_of_file(name)) {
        bt_exit();
        return INDEX_OPEN_CREATE_FAILED;
    }
    if (regular_file_exists(name)) {
        index_tree = open_sound_index();
        if (index_tree != nullptr)
            return opened(maxpath, INDEX_OPEN_DONE);
        // The baseline is never overwritten: the damaged file is kept aside, and the last good
        // copy takes its place when it passes the check too.
        if (std::rename(name.c_str(), (name + index_damaged_suffix).c_str()) != 0) {
            bt_exit();
            return INDEX_OPEN_CREATE_FAILED;
        }
        if (regular_file_exists(backup) && copy_file_atomically(backup, name)) {
            index_tree = open_sound_index();
            if (index_tree != nullptr)
                return opened(maxpath, INDEX_OPEN_RESTORED);
            std::remove(name.c_str());
        }
        made = INDEX_OPEN_DAMAGED_CREATED;
    }
    const int32_t page_size = std::max(maxpath + page_margin, smallest_page_size);
    if (page_size <= std::numeric_limits<int16_t>::max()) {
        index_tree =
            bt_create(index_file_name, index_compare_keys, static_cast<int16_t>(page_size));
    }
    if (index_tree != nullptr) {
        return made;
    }
    // Shut down again, so the next Start initialises afresh instead of failing for good.
    bt_exit();
    return INDEX_OPEN_CREATE_FAILED;
}

uint16_t index_close() {
    if (index_tree == nullptr && bt_buffer_count() == 0) {
        return INDEX_CLOSE_DONE;
    }
    const int16_t closed = index_tree != nullptr ? bt_close(index_tree) : 1;
    index_tree = nullptr;
    // bt_exit also closes a handle whose close failed, trying its write-back once more.
    const int16_t ended = bt_exit();
    if (closed != 1 || ended != 1)
        return INDEX_CLOSE_FAILED;
    // The index is whole on disk now: it becomes the last good copy.
    const std::string name = index_file_name;
    return copy_file_atomically(name, name + index_backup_suffix) ? INDEX_CLOSE_DONE
                                                                  : INDEX_CLOSE_NO_BACKUP;
}
