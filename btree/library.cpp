// SPDX-License-Identifier: MIT
// Library start-up and shut-down, the pool's size calls, and the error words.
#include "btree/library.h"

#include "btree/btree.h"
#include "btree/open_close.h"
#include "btree/pool.h"
#include "btree/tree.h"

int16_t bt_operation = 0;
int16_t bt_error = 0;
int16_t bt_error_where = 0;
int16_t bt_pool_error = 0;

PagePool* bt_pool = nullptr;
int16_t bt_buffer_size_setting = 0;
int16_t bt_buffer_count_setting = 0;
BTree* bt_open_trees = nullptr;
IndexFile* bt_open_files = nullptr;

namespace {

constexpr int16_t DEFAULT_BUFFER_COUNT = 5;
constexpr int16_t DEFAULT_BUFFER_SIZE = 512;
// The floor holds for the pool's whole life: bt_init raises a smaller count to it and
// bt_remove_buffers stops at it.
constexpr int16_t MIN_BUFFER_COUNT = 4;
constexpr int16_t MIN_BUFFER_SIZE = 26;  // the header must fit a buffer

// The pool the buffer calls change exists from bt_init to bt_exit; false, with BT_E_NOT_INIT,
// outside that time.
bool pool_ready() {
    if (bt_pool == nullptr) {
        bt_fail(BT_E_NOT_INIT, BT_AT_BUFFERS);
        return false;
    }
    return true;
}

}  // namespace

int16_t bt_fail(int16_t error, int16_t where) {
    bt_error = error;
    bt_error_where = where;
    return -1;
}

// Zero asks for the default. Otherwise the two arguments are corrected differently: a count that
// is too small rises to the minimum, while a size that is too small falls back to the default. So
// bt_init(2, 20) makes 4 buffers of 512 bytes.
int16_t bt_init(int16_t buffer_count, int16_t buffer_size) {
    bt_operation = BT_OP_INIT;
    if (bt_pool != nullptr) {
        return bt_fail(BT_E_ALREADY_INIT, BT_AT_BUFFERS);
    }
    if (buffer_count == 0) {
        buffer_count = DEFAULT_BUFFER_COUNT;
    }
    if (buffer_size == 0) {
        buffer_size = DEFAULT_BUFFER_SIZE;
    }
    if (buffer_count < MIN_BUFFER_COUNT) {
        buffer_count = MIN_BUFFER_COUNT;
    }
    if (buffer_size < MIN_BUFFER_SIZE) {
        buffer_size = DEFAULT_BUFFER_SIZE;
    }
    PagePool* pool = bt_pool_create(buffer_size, buffer_count);
    if (pool == nullptr) {
        return bt_fail(BT_E_NO_MEMORY, BT_AT_BUFFERS);
    }
    // The globals are set only once the pool exists, so a failed start leaves the library
    // uninitialised and bt_init can be called again.
    bt_pool = pool;
    bt_buffer_size_setting = buffer_size;
    bt_buffer_count_setting = buffer_count;
    return 1;
}

int16_t bt_exit() {
    bt_operation = BT_OP_EXIT;
    bt_error = BT_E_NONE;
    bt_error_where = 0;
    if (bt_pool == nullptr) {
        return bt_fail(BT_E_NOT_INIT, BT_AT_EXIT_CHECK);
    }
    int16_t first_error = BT_E_NONE;
    int16_t first_where = 0;
    // Only the first failure is kept; the shut-down carries on regardless, and later failures do
    // not replace it.
    auto remember = [&](int16_t error, int16_t where) {
        if (first_error == BT_E_NONE) {
            first_error = error;
            first_where = where;
        }
    };
    // Every handle open when the shut-down starts is closed once, in list order. A handle whose
    // close fails is dropped all the same: the pool goes away below, so nothing may use it again.
    while (bt_open_trees != nullptr) {
        // The head is read afresh on each pass, so the loop ends only because a successful
        // bt_close_tree, or else bt_drop_tree, takes the handle off the list.
        BTree* tree = bt_open_trees;
        if (bt_close_tree(tree) != 1) {
            // Recorded before the drop, so nothing the drop does to the error words can hide why
            // the close failed.
            remember(bt_error, bt_error_where);
            bt_drop_tree(tree);
        }
    }
    if (bt_pool_destroy(bt_pool) != 1) {
        remember(BT_E_ALREADY_INIT, BT_AT_POOL_DESTROY);
    }
    bt_pool = nullptr;
    bt_buffer_size_setting = 0;
    bt_buffer_count_setting = 0;
    // The closes above may have changed the error words, so the first failure, or none, is put
    // back at the end.
    bt_error = first_error;
    bt_error_where = first_where;
    return first_error == BT_E_NONE ? 1 : -1;
}

int16_t bt_buffer_count() {
    bt_operation = BT_OP_BUFFER_COUNT;
    return bt_buffer_count_setting;
}

int16_t bt_buffer_size() {
    bt_operation = BT_OP_BUFFER_SIZE;
    return bt_buffer_size_setting;
}

int16_t bt_add_buffers(int16_t n) {
    bt_operation = BT_OP_ADD_BUFFERS;
    if (!pool_ready()) {
        return 0;
    }
    // The count setting is 16-bit: never add past what it can record.
    const int16_t room = static_cast<int16_t>(INT16_MAX - bt_buffer_count_setting);
    const int16_t added = bt_pool_grow(bt_pool, n < room ? n : room);
    if (n < 0 || added < n) {
        bt_fail(BT_E_NO_MEMORY, BT_AT_BUFFERS);
    }
    bt_buffer_count_setting = static_cast<int16_t>(bt_buffer_count_setting + added);
    return added;
}

int16_t bt_remove_buffers(int16_t n) {
    bt_operation = BT_OP_REMOVE_BUFFERS;
    if (!pool_ready()) {
        return 0;
    }
    if (bt_buffer_count_setting - n < MIN_BUFFER_COUNT) {
        n = static_cast<int16_t>(bt_buffer_count_setting - MIN_BUFFER_COUNT);
    }
    const int16_t removed = bt_pool_shrink(bt_pool, n);
    bt_buffer_count_setting = static_cast<int16_t>(bt_buffer_count_setting - removed);
    return removed;
}
