// The index cycle of a scan: index_open at Start, index_close at the end of the scan. Both run in
// the main thread while no scan thread uses the index.
#include <algorithm>
#include <limits>

#include "scan/index_adapter.h"
#include "scan/index_key.h"

BTree* index_tree = nullptr;

namespace {

// A new index takes pages of the maximum path length plus room for an entry's other fields,
// never fewer than 512 bytes.
constexpr int32_t page_margin = 50;
constexpr int32_t smallest_page_size = 512;

}  // namespace

uint16_t index_open(int32_t maxpath) {
    if (bt_init(0, 0) != 1) {
        return INDEX_OPEN_INIT_FAILED;
    }
    index_tree = bt_open(index_file_name, index_compare_keys);
    if (index_tree != nullptr) {
        // bt_page_size gives -1 on failure, which counts as too small.
        return bt_page_size(index_file_name) < maxpath ? INDEX_OPEN_SMALL_PAGES : INDEX_OPEN_DONE;
    }
    const int32_t page_size = std::max(maxpath + page_margin, smallest_page_size);
    if (page_size <= std::numeric_limits<int16_t>::max()) {
        index_tree =
            bt_create(index_file_name, index_compare_keys, static_cast<int16_t>(page_size));
    }
    if (index_tree != nullptr) {
        return INDEX_OPEN_CREATED;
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
    return closed == 1 && ended == 1 ? INDEX_CLOSE_DONE : INDEX_CLOSE_FAILED;
}
