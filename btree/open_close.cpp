// SPDX-License-Identifier: MIT
// Creating, opening, flushing and closing index files, and reading a file's page size.
#include "btree/open_close.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "btree/file_open.h"
#include "btree/format.h"
#include "btree/header.h"
#include "btree/library.h"
#include "btree/page_check.h"
#include "btree/page_io.h"
#include "btree/pool.h"
#include "btree/records.h"

namespace {

// The first error of several steps, for calls that carry on after a failure and report the first.
struct FirstError {
    int16_t error = BT_E_NONE;
    int16_t where = 0;
    // Later errors are dropped, and passing BT_E_NONE leaves the record empty.
    void remember(int16_t e, int16_t w) {
        if (error == BT_E_NONE) {
            error = e;
            where = w;
        }
    }
    // Overwrites the globals even on success, so an error left behind by a later step can neither
    // replace the first one nor outlive a good result.
    int16_t report() const {
        bt_error = error;
        bt_error_where = where;
        return error == BT_E_NONE ? 1 : -1;
    }
};

// True when file_name names a file that is open as an index at the time, under this spelling or
// any other (the same device and inode as an open file). Recreating it would truncate pages that
// other handles still cache.
bool name_is_open(const char* file_name) {
    if (bt_file_find(file_name) != nullptr) {
        return true;
    }
    struct stat target;
    // A name that stat cannot resolve counts as not open, which is the normal case when a new file
    // is created.
    if (stat(file_name, &target) != 0) {
        return false;
    }
    for (const PageFile* file = bt_page_file_list; file != nullptr; file = file->link) {
        struct stat open_file;
        // Compares the open descriptor and not the stored name, so a hard link, a symbolic link or
        // another relative path to an open file is recognised too.
        if (fstat(file->file_handle, &open_file) == 0 && open_file.st_dev == target.st_dev &&
            open_file.st_ino == target.st_ino) {
            return true;
        }
    }
    return false;
}

// Frees what a failing bt_create or bt_open made: the handle and, when the call made it, the
// IndexFile.
void undo_handle(BTree* tree, IndexFile* file, bool made_file) {
    // The handle goes before the IndexFile it refers to. With made_file false the IndexFile was
    // found in the list and is left alone.
    bt_handle_free(tree);
    if (made_file) {
        bt_file_free(file);
    }
}

// Creates or truncates the file and writes its page size word; the pool reads it back on open.
// Anything but a regular file of that name is refused untouched.
int16_t write_size_word(const char* file_name, int16_t page_size) {
    const int fd = bt_open_regular_file(file_name, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) {
        return bt_fail(BT_E_CREATE, BT_AT_CREATE);
    }
    uint8_t word[2];
    bt_put_u16(word, static_cast<uint16_t>(page_size));
    // The result is kept so that the descriptor is closed on success and failure alike.
    const int16_t written = bt_page_write(fd, 0, 2, word);
    close(fd);
    if (written != 1) {
        return bt_fail(BT_E_PAGE_PUT, BT_AT_CREATE);
    }
    return 1;
}

}  // namespace

// Everything that can be refused without touching the disk comes first, and the IndexFile and
// handle are made before write_size_word truncates. A bad argument or a failed allocation
// therefore leaves an existing file of that name as it was. Only then is the file written, opened
// through the pool and given its header.
BTree* bt_create(const char* file_name, bt_compare_fn compare, int16_t page_size) {
    bt_operation = BT_OP_CREATE;
    bt_error = BT_E_NONE;
    bt_error_where = 0;
    if (compare == nullptr) {
        compare = bt_compare_keys;
    }
    if (page_size == 0) {
        page_size = BT_DEFAULT_PAGE_SIZE;
    }
    // Small and negative sizes are raised, not refused. The buffer test below then sees the size
    // that will really be used.
    if (page_size < BT_MIN_PAGE_SIZE) {
        page_size = BT_MIN_PAGE_SIZE;
    }
    if (bt_pool == nullptr) {
        bt_fail(BT_E_NOT_INIT, BT_AT_CREATE);
        return nullptr;
    }
    if (bt_buffer_size_setting < page_size) {
        bt_fail(BT_E_PAGE_SIZE, BT_AT_HEADER_INIT);
        return nullptr;
    }
    if (file_name == nullptr) {
        bt_fail(BT_E_CREATE, BT_AT_CREATE);
        return nullptr;
    }
    if (name_is_open(file_name)) {
        bt_fail(BT_E_NAME_OPEN, BT_AT_CREATE);
        return nullptr;
    }
    IndexFile* file = bt_file_new(file_name);
    if (file == nullptr) {
        return nullptr;
    }
    BTree* tree = bt_handle_new(compare, file);
    if (tree == nullptr) {
        bt_file_free(file);
        return nullptr;
    }
    if (write_size_word(file_name, page_size) != 1) {
        // Freeing the handle and the file may set bt_error itself, so the cause is saved here and
        // put back with bt_fail afterwards.
        const int16_t error = bt_error, where = bt_error_where;
        undo_handle(tree, file, true);
        bt_fail(error, where);
        return nullptr;
    }
    file->page_file = bt_page_file_open(file_name, bt_pool);
    if (file->page_file == nullptr) {
        undo_handle(tree, file, true);
        bt_fail(BT_E_OPEN, BT_AT_OPEN);
        return nullptr;
    }
    // Installed before the header step, so that pages the pool reads are checked from the start.
    // The check reads last_page through check_context, so the IndexFile must outlive the page
    // file.
    file->page_file->check = bt_page_check;
    file->page_file->check_context = file;
    if (bt_header_init(file, page_size) != 1) {
        const int16_t error = bt_error, where = bt_error_where;
        // Closed first because the page file still points to the IndexFile that undo_handle frees.
        bt_page_file_close(file->page_file);
        undo_handle(tree, file, true);
        bt_fail(error, where);
        return nullptr;
    }
    // Counted only once nothing more can fail, so the failure paths above have no count to take
    // back.
    ++file->open_count;
    return tree;
}

// Handles opened under the same name share one IndexFile, and with it the page file and the header
// copy. Only the first of them opens the file and reads the header; later ones just add a handle
// and raise open_count.
BTree* bt_open(const char* file_name, bt_compare_fn compare) {
    bt_operation = BT_OP_OPEN;
    bt_error = BT_E_NONE;
    bt_error_where = 0;
    if (compare == nullptr) {
        compare = bt_compare_keys;
    }
    if (bt_pool == nullptr) {
        bt_fail(BT_E_NOT_INIT, BT_AT_OPEN);
        return nullptr;
    }
    if (file_name == nullptr) {
        bt_fail(BT_E_OPEN, BT_AT_OPEN);
        return nullptr;
    }
    IndexFile* file = bt_file_find(file_name);
    const bool made_file = file == nullptr;
    if (made_file) {
        file = bt_file_new(file_name);
    }
    if (file == nullptr) {
        return nullptr;
    }
    BTree* tree = bt_handle_new(compare, file);
    if (tree == nullptr) {
        if (made_file) {
            bt_file_free(file);
        }
        return nullptr;
    }
    if (file->open_count <= 0) {
        file->page_file = bt_page_file_open(file_name, bt_pool);
        if (file->page_file == nullptr) {
            // A page too large for the pool is reported as a page size error, so the caller can
            // tell it from a file that does not open.
            const int16_t error =
                bt_pool_error == BT_POOL_PAGE_TOO_LARGE ? BT_E_PAGE_SIZE : BT_E_OPEN;
            undo_handle(tree, file, made_file);
            bt_fail(error, BT_AT_OPEN);
            return nullptr;
        }
        file->page_file->check = bt_page_check;
        file->page_file->check_context = file;
        // The order matters: bt_header_read fills the copy in file, and bt_header_valid then tests
        // that copy against the real file length.
        if (bt_header_read(file) != 1 || bt_header_valid(file, file->page_file->file_handle) != 1) {
            const int16_t error = bt_error, where = bt_error_where;
            bt_page_file_close(file->page_file);
            // An IndexFile that this call did not make survives undo_handle, so it must not keep a
            // pointer to the closed page file.
            file->page_file = nullptr;
            undo_handle(tree, file, made_file);
            bt_fail(error, where);
            return nullptr;
        }
    }
    ++file->open_count;
    return tree;
}

int16_t bt_flush_tree(BTree* tree) {
    bt_error = BT_E_NONE;
    bt_error_where = 0;
    if (bt_validate(tree) != 1) {
        return -1;
    }
    IndexFile* file = tree->file;
    FirstError first;
    const int fd = file->page_file->file_handle;
    // The pages reach stable storage before the header that describes them is written. When they
    // cannot, the header on disk is left describing the last tree whose pages all arrived.
    if (bt_page_flush(file->page_file) != 1 || bt_file_sync(fd) != 1) {
        first.remember(BT_E_FLUSH, BT_AT_FLUSH);
        return first.report();
    }
    if (bt_header_write(file) != 1) {
        first.remember(bt_error, bt_error_where);
    } else if (bt_file_sync(fd) != 1) {
        // The first sync covered the pages only; the header just written needs one of its own.
        first.remember(BT_E_PAGE_PUT, BT_AT_HEADER_WRITE);
    }
    return first.report();
}

int16_t bt_flush(BTree* tree) {
    bt_operation = BT_OP_FLUSH;
    return bt_flush_tree(tree);
}

int16_t bt_close_tree(BTree* tree) {
    // The flush clears the error words and validates the handle first.
    if (bt_flush_tree(tree) != 1) {
        return -1;
    }
    FirstError first;
    IndexFile* file = tree->file;
    if (bt_handle_free(tree) != 1) {
        first.remember(bt_error, bt_error_where);
    }
    if (--file->open_count <= 0) {
        if (bt_page_file_close(file->page_file) != 1) {
            first.remember(BT_E_CLOSE, BT_AT_CLOSE_FILE);
        }
        file->page_file = nullptr;
        if (bt_file_free(file) != 1) {
            first.remember(bt_error, bt_error_where);
        }
    }
    return first.report();
}

int16_t bt_close(BTree* tree) {
    bt_operation = BT_OP_CLOSE;
    return bt_close_tree(tree);
}

// Unlike bt_close_tree it does not flush first and reports nothing. The error of the close that
// failed is saved and put back, so the caller still sees that one.
void bt_drop_tree(BTree* tree) {
    IndexFile* file = bt_handle_valid(tree) ? tree->file : nullptr;
    const int16_t error = bt_error, where = bt_error_where;
    bt_handle_free(tree);
    if (bt_file_valid(file) && --file->open_count <= 0) {
        if (file->page_file != nullptr) {
            bt_page_file_close(file->page_file);
        }
        bt_file_free(file);
    }
    bt_error = error;
    bt_error_where = where;
}

// Works on the file alone, without a pool or a handle, and returns the size itself, not 1.
int16_t bt_page_size(const char* file_name) {
    bt_operation = BT_OP_PAGE_SIZE;
    const int fd = bt_open_regular_file(file_name, O_RDWR);
    if (fd < 0) {
        return bt_fail(BT_E_OPEN, BT_AT_HEADER_READ);
    }
    uint8_t header[BT_HEADER_BYTES];
    const int16_t read = bt_page_read(fd, 0, BT_HEADER_BYTES, header);
    close(fd);
    if (read != 1) {
        return bt_fail(BT_E_PAGE_GET, BT_AT_HEADER_READ);
    }
    const uint16_t page_size = bt_get_u16(header + BT_HDR_PAGE_SIZE);
    // The check word is compared before the size is believed. The upper limit keeps the cast from
    // going negative: a stored 40000 would come back as -25536.
    if (bt_header_check(header, BT_HEADER_WORDS) != bt_get_u16(header + BT_HDR_CHECK) ||
        page_size < BT_MIN_PAGE_SIZE || page_size > INT16_MAX) {
        return bt_fail(BT_E_HEADER_CHECK, BT_AT_HEADER_READ);
    }
    return static_cast<int16_t>(page_size);
}
