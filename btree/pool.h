// SPDX-License-Identifier: MIT
// The page buffer pool: fixed-size page buffers shared by every open index file, reused in
// least-recently-used order, and the pool's records of open files.
//
// A caller gets a page by (file, page number) and receives a pointer to its bytes in a buffer,
// pinned so it stays put; it hands the page back unchanged (release) or changed (put), and for a
// changed page chooses between writing it at once and leaving it marked for a later write.
// Every get and new is matched by exactly one put or release before the public call that made it
// returns: no page stays pinned between public calls.
//
// Buffer states: free (holds no page), clean (equal to the disk) or changed (newer than the disk);
// independently pinned or not. A changed buffer reaches the disk only when it is chosen for reuse,
// when its file is flushed or closed, or when the pool is destroyed.
//
// Invariants: every buffer of a pool is on its one list, ordered by last use from the LRU end to
// the MRU end, pinned or not; at most one buffer holds a given (file handle, page number), and the
// pool's index maps exactly those pairs to their buffers. When a file is closed, every buffer of
// it is made free, whatever happened, because the operating system reuses file handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PageBuffer {
    PageBuffer* newer;     // neighbour towards the MRU end; null at the MRU end
    PageBuffer* older;     // neighbour towards the LRU end; null at the LRU end
    PageBuffer* chain;     // next buffer in the same bucket of the pool's index
    int16_t pin_count;     // gets not yet handed back; a pinned buffer is never reused
    int file_handle;       // file whose page the buffer holds; -1 = holds no page
    uint32_t page_number;  // page held; 0xFFFFFFFF = none
    int16_t length;        // page size of that file: bytes read and written for this buffer
    int16_t changed;       // 1 = newer than the disk, written before the buffer is reused
    uint8_t* data;         // the buffer-size data bytes, right after this header
};

struct PagePool {
    PagePool* link;       // next pool on bt_pool_list
    PageBuffer* lru;      // least recently used buffer; null when the pool holds none
    PageBuffer* mru;      // most recently used buffer; null when the pool holds none
    int16_t buffer_size;  // data bytes in every buffer of this pool
    size_t buffers;       // buffers on the list
    size_t held;          // buffers that hold a page, all of them in the index
    size_t pinned;        // buffers with a pin; none between two public calls of the library
    // The index: buffers holding a page, by (file handle, page number), chained through
    // PageBuffer::chain. Its size is a power of two, kept at least twice the buffer count when
    // memory allows, so a lookup never walks the whole pool.
    std::vector<PageBuffer*> buckets;
};

// Checks a page just read from the file before anyone uses it; false = the page is damaged.
using PageCheck = bool (*)(const void* context, uint32_t page_number, const uint8_t* data);

struct PageFile {
    PageFile* link;             // next record on bt_page_file_list
    int file_handle;            // operating-system handle, open for reading and writing
    PagePool* pool;             // the pool that caches this file's pages
    int16_t page_size;          // read from the file's first two bytes when it was opened
    PageCheck check;            // run on every page read from the file; null = none
    const void* check_context;  // handed to check
};

extern PagePool* bt_pool_list;
extern PageFile* bt_page_file_list;

// Makes a pool of count buffers of buffer_size bytes; null (BT_POOL_NO_MEMORY) when not all of
// them could be had, and then nothing is kept.
PagePool* bt_pool_create(int16_t buffer_size, int16_t count);
// Writes back every changed buffer, frees every buffer and the pool. 1, or -1 when a write failed
// (BT_POOL_IO; the walk goes on) or the pool is unknown (BT_POOL_UNKNOWN).
int16_t bt_pool_destroy(PagePool* pool);
// Adds n zero-filled free buffers at the LRU end; returns how many were added.
int16_t bt_pool_grow(PagePool* pool, int16_t n);
// Removes up to n buffers by the reuse rule (changed ones written first); returns how many.
int16_t bt_pool_shrink(PagePool* pool, int16_t n);

// Opens an existing regular file (links followed; anything else is refused without blocking, see
// file_open.h) for reading and writing and reads its page size from its first two bytes; null on
// failure (BT_POOL_NO_MEMORY, BT_POOL_IO, BT_POOL_PAGE_TOO_LARGE).
PageFile* bt_page_file_open(const char* file_name, PagePool* pool);
// Writes back the file's changed buffers, frees every buffer of the file, closes it and frees the
// record. 1, or -1 when a write failed or a page was still pinned (BT_POOL_PINNED_AT_CLOSE).
int16_t bt_page_file_close(PageFile* file);

// A pinned page, read from the file unless a buffer holds it; null on failure. A page read from
// the file that fails the file's check is not kept (BT_POOL_DAMAGED).
uint8_t* bt_page_get(PageFile* file, uint32_t page_number);

// Holds one pinned page for the length of a scope and hands it back when the scope ends: put
// (marked changed, written later) once mark_changed was called, else released, whatever path
// leaves the scope. A page changed in place is marked before anything can fail, so a failure
// path never hands a changed page back as unchanged. give_back hands the page back early and
// reports the result; hand_over gives the pin to the caller, who then hands the page back.
class PinnedPage {
  public:
    PinnedPage() = default;
    // data may be null (a failed get): the guard then holds nothing. where is the step number
    // give_back reports a failure at.
    PinnedPage(PageFile* file, uint8_t* data, int16_t where)
        : file_(file), data_(data), where_(where) {}
    PinnedPage(PinnedPage&& other) noexcept { take(other); }
    PinnedPage& operator=(PinnedPage&& other) noexcept;
    PinnedPage(const PinnedPage&) = delete;
    PinnedPage& operator=(const PinnedPage&) = delete;
    ~PinnedPage() { hand_back(); }

    uint8_t* data() const { return data_; }
    bool held() const { return data_ != nullptr; }
    void mark_changed() { changed_ = true; }
    // Hands the page back now (nothing to do when none is held): 1, or -1 with bt_error
    // BT_E_PAGE_PUT / BT_E_PAGE_RELEASE at the guard's step.
    int16_t give_back();
    // The pinned page, no longer held by the guard.
    uint8_t* hand_over();

  private:
    void take(PinnedPage& other);
    int16_t hand_back();  // the pool's result; 1 when nothing is held

    PageFile* file_ = nullptr;
    uint8_t* data_ = nullptr;  // the pinned page; null = none held
    int16_t where_ = 0;        // step number of a failed give_back
    bool changed_ = false;     // hand back as changed
};
// A pinned, zero-filled buffer for a page that is not read (page 0 of a new file, a page past the
// end of the file); null on failure.
uint8_t* bt_page_new(PageFile* file, uint32_t page_number);
// Hands a page back changed: written at once when write_now is non-zero, else marked changed.
int16_t bt_page_put(PageFile* file, uint8_t* data, int16_t write_now);
// Hands an unchanged page back.
int16_t bt_page_release(PageFile* file, uint8_t* data);
// Writes every changed buffer of the file, pinned or not. 1, or -1 when any write failed.
int16_t bt_page_flush(PageFile* file);

// Internal steps, visible for the pool's tests.
PageBuffer* bt_buffer_lookup(PagePool* pool, int file_handle, uint32_t page_number);
PageBuffer* bt_buffer_victim(PagePool* pool);
void bt_buffer_touch(PagePool* pool, PageBuffer* buffer);
