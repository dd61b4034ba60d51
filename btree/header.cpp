// SPDX-License-Identifier: MIT
// Reading, checking, writing and building the header in page 0 (the layout is in format.h).
#include "btree/header.h"

#include "btree/btree.h"
#include "btree/format.h"
#include "btree/library.h"
#include "btree/pool.h"
#include "btree/records.h"

namespace {

// Stores only the 26 header bytes and leaves the rest of the page as the caller got it, so a
// rewrite keeps the bytes behind the header.
void header_to_bytes(const IndexFile& file, uint8_t* page) {
    bt_put_u16(page + BT_HDR_PAGE_SIZE, static_cast<uint16_t>(file.page_size));
    bt_put_u32(page + BT_HDR_ROOT, file.root_page);
    bt_put_u32(page + BT_HDR_LAST_PAGE, file.last_page);
    bt_put_u32(page + BT_HDR_FIRST_LEAF, file.first_leaf);
    bt_put_u32(page + BT_HDR_LAST_LEAF, file.last_leaf);
    bt_put_u32(page + BT_HDR_FREE_LIST, file.free_list);
    bt_put_u16(page + BT_HDR_HEIGHT, static_cast<uint16_t>(file.height));
    // Has to come last: the check is taken over the 24 bytes stored above, not over the fields of
    // file. The check word lies just behind those bytes and so never enters its own sum.
    bt_put_u16(page + BT_HDR_CHECK, bt_header_check(page, BT_HEADER_WORDS));
}

// Writes the header copy into page 0, pinned by the get or new whose result `page` is (null when
// it failed: `missing` at `where`), and hands the page back written at once.
int16_t put_header(IndexFile* file, uint8_t* page, int16_t missing, int16_t where) {
    if (page == nullptr) {
        return bt_fail(missing, where);
    }
    header_to_bytes(*file, page);
    if (bt_page_put(file->page_file, page, 1) != 1) {
        return bt_fail(BT_E_PAGE_PUT, where);
    }
    return 1;
}

}  // namespace

int16_t bt_starts_as_index(const void* head, size_t length) {
    constexpr uint16_t highest_tree = 32;
    if (head == nullptr || length < BT_HEADER_BYTES) {
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(head);
    const uint16_t page_size = bt_get_u16(bytes + BT_HDR_PAGE_SIZE);
    const uint16_t height = bt_get_u16(bytes + BT_HDR_HEIGHT);
    return page_size >= BT_MIN_PAGE_SIZE && page_size <= INT16_MAX && height <= highest_tree ? 1
                                                                                             : 0;
}

// file->page_file must be set before the call, since page 0 is fetched through it. The working
// copy is left alone until the header has passed its checks, so a damaged header does not
// overwrite it.
int16_t bt_header_read(IndexFile* file) {
    if (!bt_file_valid(file)) {
        return bt_fail(BT_E_FILE_UNKNOWN, BT_AT_HEADER_READ);
    }
    uint8_t* page = bt_page_get(file->page_file, 0);
    if (page == nullptr) {
        return bt_fail(BT_E_PAGE_GET, BT_AT_HEADER_READ);
    }
    // A page size no file can be created with is as damaged as a wrong check word: pages of
    // fewer than 38 bytes cannot hold a node.
    const uint16_t page_size = bt_get_u16(page + BT_HDR_PAGE_SIZE);
    // Both tests are needed. A page 0 of nothing but zeros has an XOR of 0 and a stored check word
    // of 0, so it passes the first test, and only the page size of 0 gives it away.
    if (bt_header_check(page, BT_HEADER_WORDS) != bt_get_u16(page + BT_HDR_CHECK) ||
        page_size < BT_MIN_PAGE_SIZE) {
        bt_page_release(file->page_file, page);
        return bt_fail(BT_E_HEADER_CHECK, BT_AT_HEADER_READ);
    }
    file->page_size = static_cast<int16_t>(page_size);
    file->root_page = bt_get_u32(page + BT_HDR_ROOT);
    file->last_page = bt_get_u32(page + BT_HDR_LAST_PAGE);
    file->first_leaf = bt_get_u32(page + BT_HDR_FIRST_LEAF);
    file->last_leaf = bt_get_u32(page + BT_HDR_LAST_LEAF);
    file->free_list = bt_get_u32(page + BT_HDR_FREE_LIST);
    file->height = bt_get_i16(page + BT_HDR_HEIGHT);
    if (bt_page_release(file->page_file, page) != 1) {
        return bt_fail(BT_E_PAGE_RELEASE, BT_AT_HEADER_READ);
    }
    return 1;
}

int16_t bt_header_write(IndexFile* file) {
    if (!bt_file_valid(file)) {
        return bt_fail(BT_E_FILE_UNKNOWN, BT_AT_HEADER_WRITE);
    }
    return put_header(file, bt_page_get(file->page_file, 0), BT_E_PAGE_GET, BT_AT_HEADER_WRITE);
}

int16_t bt_header_init(IndexFile* file, int16_t page_size) {
    file->page_size = page_size;
    file->root_page = file->last_page = file->first_leaf = file->last_leaf = file->free_list = 0;
    file->height = 0;
    file->check_word = page_size;  // the XOR of the page size with eleven zero words
    return put_header(file, bt_page_new(file->page_file, 0), BT_E_PAGE_NEW, BT_AT_HEADER_INIT);
}
