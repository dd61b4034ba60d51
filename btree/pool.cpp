// SPDX-License-Identifier: MIT
// The page buffer pool: buffers, the LRU list, the (file, page) index, and the pool's files.
#include "btree/pool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cstring>
#include <new>

#include "btree/btree.h"
#include "btree/file_open.h"
#include "btree/format.h"
#include "btree/library.h"
#include "btree/live_list.h"
#include "btree/page_io.h"

PagePool* bt_pool_list = nullptr;
PageFile* bt_page_file_list = nullptr;

namespace {

constexpr uint32_t NO_PAGE = 0xFFFFFFFF;

uint64_t index_key(int file_handle, uint32_t page_number) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(file_handle)) << 32) | page_number;
}

// Checks a PageFile and its pool before a page operation; sets bt_pool_error when either is
// unknown.
bool file_usable(const PageFile* file) {
    if (file == nullptr || !bt_on_list(bt_page_file_list, file)) {
        bt_pool_error = BT_POOL_FILE_UNKNOWN;
        return false;
    }
    if (!bt_on_list(bt_pool_list, file->pool)) {
        bt_pool_error = BT_POOL_UNKNOWN;
        return false;
    }
    return true;
}

bool pool_usable(const PagePool* pool) {
    if (pool == nullptr || !bt_on_list(bt_pool_list, pool)) {
        bt_pool_error = BT_POOL_UNKNOWN;
        return false;
    }
    return true;
}

PageBuffer* buffer_alloc(int16_t buffer_size) {
    const size_t data_bytes = static_cast<size_t>(buffer_size > 0 ? buffer_size : 0);
    void* memory = ::operator new(sizeof(PageBuffer) + data_bytes, std::nothrow);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* buffer = new (memory) PageBuffer{};
    buffer->file_handle = -1;
    buffer->page_number = NO_PAGE;
    buffer->data = reinterpret_cast<uint8_t*>(buffer + 1);
    std::memset(buffer->data, 0, data_bytes);
    return buffer;
}

void buffer_free(PageBuffer* buffer) {
    buffer->~PageBuffer();
    ::operator delete(static_cast<void*>(buffer));
}

// The buffer a data pointer handed out by the pool belongs to, or null when the pointer is not
// the data of a buffer of this file.
PageBuffer* buffer_of(const PageFile* file, uint8_t* data) {
    if (data == nullptr) {
        return nullptr;
    }
    auto* buffer = reinterpret_cast<PageBuffer*>(data) - 1;
    PageBuffer* held = bt_buffer_lookup(file->pool, file->file_handle, buffer->page_number);
    if (held != buffer || buffer->data != data || buffer->pin_count <= 0) {
        return nullptr;
    }
    return buffer;
}

void unlink_buffer(PagePool* pool, PageBuffer* buffer) {
    if (buffer->newer != nullptr) {
        buffer->newer->older = buffer->older;
    } else {
        pool->mru = buffer->older;
    }
    if (buffer->older != nullptr) {
        buffer->older->newer = buffer->newer;
    } else {
        pool->lru = buffer->newer;
    }
    buffer->newer = buffer->older = nullptr;
}

// The two ends of the LRU list.
enum class ListEnd { most_recent, least_recent };

// Links an unlinked buffer in at one end of the LRU list. The two ends mirror each other: at the
// MRU end a buffer's `older` link points into the list, at the LRU end its `newer` link does.
void link_at(PagePool* pool, PageBuffer* buffer, ListEnd end) {
    const bool mru = end == ListEnd::most_recent;
    PageBuffer*& near_end = mru ? pool->mru : pool->lru;
    PageBuffer*& far_end = mru ? pool->lru : pool->mru;
    PageBuffer* PageBuffer::*inward = mru ? &PageBuffer::older : &PageBuffer::newer;
    PageBuffer* PageBuffer::*outward = mru ? &PageBuffer::newer : &PageBuffer::older;
    buffer->*outward = nullptr;
    buffer->*inward = near_end;
    if (near_end != nullptr) {
        near_end->*outward = buffer;
    } else {
        far_end = buffer;
    }
    near_end = buffer;
}

size_t bucket_of(const PagePool* pool, int file_handle, uint32_t page_number) {
    const uint64_t mixed = index_key(file_handle, page_number) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & (pool->buckets.size() - 1);
}

// Makes the index at least twice the buffer count, when memory allows; a smaller index only
// makes the chains longer.
void size_index(PagePool* pool) {
    size_t size = pool->buckets.empty() ? 8 : pool->buckets.size();
    while (size < 2 * pool->buffers) {
        size *= 2;
    }
    if (size == pool->buckets.size()) {
        return;
    }
    std::vector<PageBuffer*> old;
    try {
        old.swap(pool->buckets);
        pool->buckets.assign(size, nullptr);
    } catch (const std::bad_alloc&) {
        pool->buckets.swap(old);
        return;
    }
    for (PageBuffer* head : old) {
        while (head != nullptr) {
            PageBuffer* next = head->chain;
            PageBuffer*& bucket =
                pool->buckets[bucket_of(pool, head->file_handle, head->page_number)];
            head->chain = bucket;
            bucket = head;
            head = next;
        }
    }
}

// Makes a buffer hold no page and forgets it in the index.
void detach(PagePool* pool, PageBuffer* buffer) {
    if (buffer->file_handle != -1) {
        PageBuffer** at = &pool->buckets[bucket_of(pool, buffer->file_handle, buffer->page_number)];
        while (*at != buffer) {
            at = &(*at)->chain;
        }
        *at = buffer->chain;
        buffer->chain = nullptr;
        --pool->held;
    }
    buffer->file_handle = -1;
    buffer->page_number = NO_PAGE;
    buffer->changed = 0;
}

// Records that a free buffer now holds (file, page).
void attach(PagePool* pool, PageBuffer* buffer, const PageFile* file, uint32_t page_number) {
    buffer->file_handle = file->file_handle;
    buffer->page_number = page_number;
    buffer->length = file->page_size;
    buffer->changed = 0;
    PageBuffer*& bucket = pool->buckets[bucket_of(pool, file->file_handle, page_number)];
    buffer->chain = bucket;
    bucket = buffer;
    ++pool->held;
}

int16_t write_buffer(const PageBuffer* buffer) {
    return bt_page_write(buffer->file_handle, buffer->page_number, buffer->length, buffer->data);
}

}  // namespace

PageBuffer* bt_buffer_lookup(PagePool* pool, int file_handle, uint32_t page_number) {
    if (pool->buckets.empty()) {
        return nullptr;
    }
    PageBuffer* buffer = pool->buckets[bucket_of(pool, file_handle, page_number)];
    while (buffer != nullptr &&
           (buffer->file_handle != file_handle || buffer->page_number != page_number)) {
        buffer = buffer->chain;
    }
    return buffer;
}

PageBuffer* bt_buffer_victim(PagePool* pool) {
    bt_pool_error = BT_POOL_OK;
    for (PageBuffer* buffer = pool->lru; buffer != nullptr; buffer = buffer->newer) {
        if (buffer->pin_count != 0) {
            continue;
        }
        if (buffer->changed && write_buffer(buffer) != 1) {
            bt_pool_error = BT_POOL_IO;
            continue;
        }
        detach(pool, buffer);
        return buffer;
    }
    bt_pool_error = BT_POOL_NO_BUFFER;
    return nullptr;
}

void bt_buffer_touch(PagePool* pool, PageBuffer* buffer) {
    if (pool->mru == buffer) {
        return;
    }
    unlink_buffer(pool, buffer);
    link_at(pool, buffer, ListEnd::most_recent);
}

PagePool* bt_pool_create(int16_t buffer_size, int16_t count) {
    auto* pool = new (std::nothrow) PagePool{};
    if (pool == nullptr) {
        bt_pool_error = BT_POOL_NO_MEMORY;
        return nullptr;
    }
    pool->buffer_size = buffer_size;
    bt_put_on_list(bt_pool_list, pool);
    if (bt_pool_grow(pool, count) != count) {
        while (pool->lru != nullptr) {
            PageBuffer* buffer = pool->lru;
            unlink_buffer(pool, buffer);
            buffer_free(buffer);
        }
        bt_take_off_list(bt_pool_list, pool);
        delete pool;
        bt_pool_error = BT_POOL_NO_MEMORY;
        return nullptr;
    }
    return pool;
}

int16_t bt_pool_destroy(PagePool* pool) {
    if (!pool_usable(pool)) {
        return -1;
    }
    int16_t result = 1;
    while (pool->lru != nullptr) {
        PageBuffer* buffer = pool->lru;
        if (buffer->changed && buffer->file_handle != -1 && write_buffer(buffer) != 1) {
            result = -1;
        }
        unlink_buffer(pool, buffer);
        buffer_free(buffer);
    }
    bt_take_off_list(bt_pool_list, pool);
    delete pool;
    bt_pool_error = result == 1 ? BT_POOL_OK : BT_POOL_IO;
    return result;
}

int16_t bt_pool_grow(PagePool* pool, int16_t n) {
    if (!pool_usable(pool)) {
        return 0;
    }
    bt_pool_error = BT_POOL_OK;
    int16_t added = 0;
    while (added < n) {
        PageBuffer* buffer = buffer_alloc(pool->buffer_size);
        if (buffer == nullptr) {
            bt_pool_error = BT_POOL_NO_MEMORY;
            break;
        }
        link_at(pool, buffer, ListEnd::least_recent);
        ++pool->buffers;
        ++added;
    }
    size_index(pool);
    return added;
}

int16_t bt_pool_shrink(PagePool* pool, int16_t n) {
    if (!pool_usable(pool)) {
        return 0;
    }
    int16_t removed = 0;
    while (removed < n) {
        PageBuffer* buffer = bt_buffer_victim(pool);
        if (buffer == nullptr) {
            break;
        }
        unlink_buffer(pool, buffer);
        buffer_free(buffer);
        --pool->buffers;
        ++removed;
    }
    bt_pool_error = BT_POOL_OK;
    return removed;
}

PageFile* bt_page_file_open(const char* file_name, PagePool* pool) {
    if (!pool_usable(pool)) {
        return nullptr;
    }
    auto* file = new (std::nothrow) PageFile{};
    if (file == nullptr) {
        bt_pool_error = BT_POOL_NO_MEMORY;
        return nullptr;
    }
    const int fd = bt_open_regular_file(file_name, O_RDWR);
    uint8_t size_word[2];
    if (fd < 0 || bt_page_read(fd, 0, 2, size_word) != 1) {
        if (fd >= 0) {
            close(fd);
        }
        delete file;
        bt_pool_error = BT_POOL_IO;
        return nullptr;
    }
    const uint16_t page_size = bt_get_u16(size_word);
    if (page_size > static_cast<uint16_t>(pool->buffer_size)) {
        close(fd);
        delete file;
        bt_pool_error = BT_POOL_PAGE_TOO_LARGE;
        return nullptr;
    }
    file->file_handle = fd;
    file->pool = pool;
    file->page_size = static_cast<int16_t>(page_size);
    bt_put_on_list(bt_page_file_list, file);
    bt_pool_error = BT_POOL_OK;
    return file;
}

int16_t bt_page_file_close(PageFile* file) {
    if (!file_usable(file)) {
        return -1;
    }
    int16_t result = bt_page_flush(file);
    PagePool* pool = file->pool;
    for (PageBuffer* buffer = pool->lru; buffer != nullptr; buffer = buffer->newer) {
        if (buffer->file_handle != file->file_handle) {
            continue;
        }
        if (buffer->pin_count != 0) {
            --pool->pinned;
            if (result == 1) {
                result = -1;
                bt_pool_error = BT_POOL_PINNED_AT_CLOSE;
            }
        }
        buffer->pin_count = 0;
        detach(pool, buffer);
    }
    if (close(file->file_handle) != 0 && result == 1) {
        result = -1;
        bt_pool_error = BT_POOL_IO;
    }
    bt_take_off_list(bt_page_file_list, file);
    delete file;
    return result;
}

namespace {

// The buffer that holds (file, page) for a get or a new: the one holding it already, else one
// taken by the reuse rule, into which the page is read (when `read`) and checked. Null on failure,
// with bt_pool_error set; a buffer whose read or check failed stays free.
PageBuffer* buffer_for(PageFile* file, uint32_t page_number, bool read) {
    PagePool* pool = file->pool;
    PageBuffer* buffer = bt_buffer_lookup(pool, file->file_handle, page_number);
    if (buffer != nullptr) {
        return buffer;
    }
    buffer = bt_buffer_victim(pool);
    if (buffer == nullptr) {
        return nullptr;
    }
    if (read) {
        if (bt_page_read(file->file_handle, page_number, file->page_size, buffer->data) != 1) {
            bt_pool_error = BT_POOL_IO;
            return nullptr;
        }
        if (file->check != nullptr &&
            !file->check(file->check_context, page_number, buffer->data)) {
            bt_pool_error = BT_POOL_DAMAGED;
            return nullptr;
        }
    }
    attach(pool, buffer, file, page_number);
    return buffer;
}

uint8_t* pin(PagePool* pool, PageBuffer* buffer) {
    assert(buffer->pin_count >= 0);
    if (buffer->pin_count++ == 0) {
        ++pool->pinned;
    }
    bt_buffer_touch(pool, buffer);
    return buffer->data;
}

// The first half of a put or a release: takes one pin off the buffer whose data `data` is.
// Returns that buffer, or null with bt_pool_error set when `data` is no pinned page of `file`.
PageBuffer* unpin(PageFile* file, uint8_t* data) {
    if (!file_usable(file)) {
        return nullptr;
    }
    PageBuffer* buffer = buffer_of(file, data);
    if (buffer == nullptr) {
        bt_pool_error = BT_POOL_FILE_UNKNOWN;
        return nullptr;
    }
    if (--buffer->pin_count == 0) {
        assert(file->pool->pinned > 0);
        --file->pool->pinned;
    }
    return buffer;
}

// The second half, once the page went where it had to: the buffer becomes the most recently used
// one. Returns 1.
int16_t unpinned(PagePool* pool, PageBuffer* buffer) {
    bt_buffer_touch(pool, buffer);
    bt_pool_error = BT_POOL_OK;
    return 1;
}

}  // namespace

uint8_t* bt_page_get(PageFile* file, uint32_t page_number) {
    if (!file_usable(file)) {
        return nullptr;
    }
    bt_pool_error = BT_POOL_OK;
    PageBuffer* buffer = buffer_for(file, page_number, true);
    return buffer == nullptr ? nullptr : pin(file->pool, buffer);
}

uint8_t* bt_page_new(PageFile* file, uint32_t page_number) {
    if (!file_usable(file)) {
        return nullptr;
    }
    bt_pool_error = BT_POOL_OK;
    // No buffer normally holds the page; if one does, it is reused so that a page never has two.
    PageBuffer* buffer = buffer_for(file, page_number, false);
    if (buffer == nullptr) {
        return nullptr;
    }
    buffer->changed = 0;
    std::memset(buffer->data, 0, static_cast<size_t>(file->pool->buffer_size));
    return pin(file->pool, buffer);
}

int16_t bt_page_put(PageFile* file, uint8_t* data, int16_t write_now) {
    PageBuffer* buffer = unpin(file, data);
    if (buffer == nullptr) {
        return -1;
    }
    // A page the library changed passes the check every page read from the file passes.
    assert(file->check == nullptr || file->check(file->check_context, buffer->page_number, data));
    if (write_now) {
        if (bt_page_write(buffer->file_handle, buffer->page_number, file->page_size, data) != 1) {
            // The data are newer than the disk: keep them marked changed, so a later flush
            // writes them or reports that it cannot.
            buffer->changed = 1;
            bt_pool_error = BT_POOL_IO;
            return -1;
        }
        buffer->changed = 0;
    } else {
        buffer->changed = 1;
    }
    return unpinned(file->pool, buffer);
}

int16_t bt_page_release(PageFile* file, uint8_t* data) {
    PageBuffer* buffer = unpin(file, data);
    return buffer == nullptr ? -1 : unpinned(file->pool, buffer);
}

PinnedPage& PinnedPage::operator=(PinnedPage&& other) noexcept {
    if (this != &other) {
        hand_back();
        take(other);
    }
    return *this;
}

void PinnedPage::take(PinnedPage& other) {
    file_ = other.file_;
    data_ = other.data_;
    where_ = other.where_;
    changed_ = other.changed_;
    other.data_ = nullptr;
    other.changed_ = false;
}

int16_t PinnedPage::hand_back() {
    if (data_ == nullptr) {
        return 1;
    }
    uint8_t* data = data_;
    const bool changed = changed_;
    data_ = nullptr;
    changed_ = false;
    return changed ? bt_page_put(file_, data, 0) : bt_page_release(file_, data);
}

int16_t PinnedPage::give_back() {
    const bool changed = changed_;
    if (hand_back() == 1) {
        return 1;
    }
    return bt_fail(changed ? BT_E_PAGE_PUT : BT_E_PAGE_RELEASE, where_);
}

uint8_t* PinnedPage::hand_over() {
    uint8_t* data = data_;
    data_ = nullptr;
    changed_ = false;
    return data;
}

int16_t bt_page_flush(PageFile* file) {
    bt_pool_error = BT_POOL_OK;
    if (!file_usable(file)) {
        return -1;
    }
    int16_t result = 1;
    for (PageBuffer* buffer = file->pool->lru; buffer != nullptr; buffer = buffer->newer) {
        if (buffer->file_handle != file->file_handle || !buffer->changed) {
            continue;
        }
        if (write_buffer(buffer) == 1) {
            buffer->changed = 0;
        } else {
            bt_pool_error = BT_POOL_IO;
            result = -1;
        }
    }
    return result;
}
