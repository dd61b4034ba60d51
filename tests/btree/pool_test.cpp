// SPDX-License-Identifier: MIT
// The page buffer pool: pins, reuse order, write-back, file records and failing page I/O.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "btree/btree.h"
#include "btree/page_io.h"
#include "btree/pool.h"
#include "tests/support/temp_tree.h"

namespace {

// Drives the page pool directly, without a tree on top, over a small file whose bytes tell which
// page they belong to. A page is fetched with a pin, then handed back either unchanged by release
// or as changed by put; once unpinned, its buffer may be reused for another page. Tests compare
// the pool's view with the bytes on disk, which they read separately. The pool has only four
// buffers, so a handful of fetches is enough to force reuse. Injected read and write failures show
// what state the pool keeps when the disk refuses.
constexpr int16_t PAGE = 64;

// A file of `pages` pages of PAGE bytes: page 0 starts with the page size word, every other
// byte of page n holds n.
void make_file(const std::string& path, int pages, uint16_t size_word = PAGE) {
    // The length always follows PAGE, whatever size_word claims: a one-page file with size word
    // 1024 is still 64 bytes long.
    std::vector<uint8_t> bytes(static_cast<size_t>(pages) * PAGE);
    for (int n = 0; n < pages; ++n) {
        for (int i = 0; i < PAGE; ++i) {
            bytes[n * PAGE + i] = static_cast<uint8_t>(n);
        }
    }
    // Low byte first: 1024 is 0x0400 and is stored as 0x00, 0x04.
    bytes[0] = static_cast<uint8_t>(size_word);
    bytes[1] = static_cast<uint8_t>(size_word >> 8);
    write_bytes(path, bytes);
}

// Holds a pool of four buffers and an open file with pages 0 to 9.
class Pool : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.file("pages");
        make_file(path, 10);
        pool = bt_pool_create(PAGE, 4);
        ASSERT_NE(pool, nullptr);
        file = bt_page_file_open(path.c_str(), pool);
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override {
        bt_io_faults_reset();
        // A test may have closed the file already, and file then still holds the old address, so
        // the list of open page files is asked instead. The file has to be closed before the pool
        // it uses is destroyed.
        if (bt_page_file_list != nullptr) {
            bt_page_file_close(file);
        }
        bt_pool_destroy(pool);
    }
    // Reads the file afresh, past the pool, so changes still waiting in a buffer do not show. Byte
    // 9 of page 2 is at 2 * 64 + 9 = 137.
    uint8_t disk_byte(uint32_t page, int offset) { return read_bytes(path)[page * PAGE + offset]; }

    TempTree dir;
    std::string path;
    PagePool* pool = nullptr;
    PageFile* file = nullptr;
};

TEST_F(Pool, FifthPinnedPageHasNoBuffer) {
    std::vector<uint8_t*> pinned;
    for (uint32_t page = 1; page <= 4; ++page) {
        uint8_t* data = bt_page_get(file, page);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data[5], page);
        pinned.push_back(data);
    }
    EXPECT_EQ(bt_page_get(file, 5), nullptr);
    EXPECT_EQ(bt_pool_error, BT_POOL_NO_BUFFER);
    // Handing back one page is enough: its buffer can now be reused for page 5.
    ASSERT_EQ(bt_page_release(file, pinned[0]), 1);
    EXPECT_NE(bt_page_get(file, 5), nullptr);
}

TEST_F(Pool, SamePageTwiceSharesOneBufferAndNeedsTwoHandBacks) {
    uint8_t* first = bt_page_get(file, 3);
    uint8_t* second = bt_page_get(file, 3);
    ASSERT_EQ(first, second);
    // Buffers are found by file handle and page number together.
    PageBuffer* buffer = bt_buffer_lookup(pool, file->file_handle, 3);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->pin_count, 2);
    ASSERT_EQ(bt_page_release(file, first), 1);
    // Still pinned once: three other pages fill the pool and a fourth finds no buffer.
    for (uint32_t page = 4; page <= 6; ++page) {
        ASSERT_NE(bt_page_get(file, page), nullptr);
    }
    EXPECT_EQ(bt_page_get(file, 7), nullptr);
}

TEST_F(Pool, ChangedPageReachesDiskOnlyWhenFlushedOrReused) {
    uint8_t* data = bt_page_get(file, 2);
    data[9] = 0xAB;
    ASSERT_EQ(bt_page_put(file, data, 0), 1);
    // Still the 2 that make_file wrote; put with a last argument of 0 only marks the buffer as
    // changed.
    EXPECT_EQ(disk_byte(2, 9), 2);
    ASSERT_EQ(bt_page_flush(file), 1);
    EXPECT_EQ(disk_byte(2, 9), 0xAB);

    data = bt_page_get(file, 2);
    data[9] = 0xCD;
    ASSERT_EQ(bt_page_put(file, data, 0), 1);
    // Pages 3, 4 and 5 take the other three buffers; page 6 then needs the least recently used
    // one, which holds page 2 and must be written before it is reused.
    for (uint32_t page = 3; page <= 6; ++page) {  // pushes page 2 out of the pool
        ASSERT_EQ(bt_page_release(file, bt_page_get(file, page)), 1);
    }
    EXPECT_EQ(disk_byte(2, 9), 0xCD);
    EXPECT_EQ(bt_buffer_lookup(pool, file->file_handle, 2), nullptr);
}

TEST_F(Pool, PutWithWriteNowIsOnDiskAtOnce) {
    uint8_t* data = bt_page_get(file, 4);
    data[1] = 0x77;
    ASSERT_EQ(bt_page_put(file, data, 1), 1);
    EXPECT_EQ(disk_byte(4, 1), 0x77);
    // The page stays in the pool after the write, no longer marked as changed.
    EXPECT_EQ(bt_buffer_lookup(pool, file->file_handle, 4)->changed, 0);
}

TEST_F(Pool, FailedImmediateWriteKeepsThePageMarkedChanged) {
    uint8_t* data = bt_page_get(file, 4);
    data[1] = 0x77;
    bt_io_faults_reset();
    bt_io_faults.fail_write_at = 1;
    EXPECT_EQ(bt_page_put(file, data, 1), -1);
    EXPECT_EQ(bt_pool_error, BT_POOL_IO);
    PageBuffer* buffer = bt_buffer_lookup(pool, file->file_handle, 4);
    // The pin is gone although put returned -1, so the caller must not hand the page back a second
    // time. The changed mark keeps the data due for writing, and the flush below succeeds without
    // a reset because the fault hit just one write.
    EXPECT_EQ(buffer->pin_count, 0);
    EXPECT_EQ(buffer->changed, 1);
    ASSERT_EQ(bt_page_flush(file), 1);
    EXPECT_EQ(disk_byte(4, 1), 0x77);
}

TEST_F(Pool, ReadPastTheEndFailsAndLeavesTheBufferFree) {
    // The file has pages 0 to 9, so 10 is the first page past the end. A failed read must not
    // leave a buffer labelled with that page, or a later fetch would return bytes that were never
    // read.
    EXPECT_EQ(bt_page_get(file, 10), nullptr);
    EXPECT_EQ(bt_pool_error, BT_POOL_IO);
    EXPECT_EQ(bt_buffer_lookup(pool, file->file_handle, 10), nullptr);
    bt_io_faults_reset();
    bt_io_faults.fail_read_at = 1;
    EXPECT_EQ(bt_page_get(file, 1), nullptr);
    EXPECT_EQ(bt_pool_error, BT_POOL_IO);
    EXPECT_NE(bt_page_get(file, 1), nullptr);
}

TEST_F(Pool, ReuseSkipsAnUnwritableChangedBuffer) {
    uint8_t* data = bt_page_get(file, 1);
    ASSERT_EQ(bt_page_put(file, data, 0), 1);  // page 1 is now changed, at the LRU end later
    for (uint32_t page = 2; page <= 4; ++page) {
        ASSERT_EQ(bt_page_release(file, bt_page_get(file, page)), 1);
    }
    bt_io_faults_reset();
    bt_io_faults.fail_write_at = 1;
    // Page 1 is the oldest buffer and would go first, but its write fails. The pool moves on to
    // the next oldest and keeps page 1, whose change would otherwise be lost.
    ASSERT_NE(bt_page_get(file, 5), nullptr);  // takes page 2's buffer instead
    EXPECT_NE(bt_buffer_lookup(pool, file->file_handle, 1), nullptr);
    EXPECT_EQ(bt_buffer_lookup(pool, file->file_handle, 2), nullptr);
}

TEST_F(Pool, OpenRefusesPagesLargerThanTheBuffers) {
    const std::string big = dir.file("big");
    make_file(big, 1, 1024);
    PagePool* small = bt_pool_create(512, 4);
    EXPECT_EQ(bt_page_file_open(big.c_str(), small), nullptr);
    EXPECT_EQ(bt_pool_error, BT_POOL_PAGE_TOO_LARGE);
    // A page exactly as large as the buffers is accepted. The size comes from the word at the
    // start of the file, not from the file's length.
    make_file(big, 1, 512);
    PageFile* accepted = bt_page_file_open(big.c_str(), small);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->page_size, 512);
    EXPECT_EQ(bt_page_file_close(accepted), 1);
    EXPECT_EQ(bt_page_file_open(dir.file("missing").c_str(), small), nullptr);
    EXPECT_EQ(bt_pool_error, BT_POOL_IO);
    EXPECT_EQ(bt_pool_destroy(small), 1);
}

TEST_F(Pool, BuffersOfAClosedFileAreNeverFoundForALaterFile) {
    uint8_t* data = bt_page_get(file, 3);
    const int old_handle = file->file_handle;
    ASSERT_EQ(bt_page_release(file, data), 1);
    ASSERT_EQ(bt_page_file_close(file), 1);
    // The operating system hands the same number to the next open file.
    const std::string other = dir.file("other");
    make_file(other, 10);
    file = bt_page_file_open(other.c_str(), pool);
    ASSERT_NE(file, nullptr);
    // The test proves something only if the number is really reused, so this is asserted first.
    ASSERT_EQ(file->file_handle, old_handle);
    std::vector<uint8_t> bytes = read_bytes(other);
    // Page 3 of the first file has 3 at this byte. Reading 3 instead of 0xEE below would mean that
    // the closed file's buffer was found.
    bytes[3 * PAGE + 5] = 0xEE;
    write_bytes(other, bytes);
    data = bt_page_get(file, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[5], 0xEE);
    ASSERT_EQ(bt_page_release(file, data), 1);
}

TEST_F(Pool, CloseWithAPinnedPageReportsItAndFreesTheBuffer) {
    ASSERT_NE(bt_page_get(file, 2), nullptr);
    // The close reports the forgotten pin but still completes: every buffer loses its file and its
    // pins.
    EXPECT_EQ(bt_page_file_close(file), -1);
    EXPECT_EQ(bt_pool_error, BT_POOL_PINNED_AT_CLOSE);
    for (const PageBuffer* b = pool->lru; b != nullptr; b = b->newer) {
        EXPECT_EQ(b->file_handle, -1);
        EXPECT_EQ(b->pin_count, 0);
    }
    EXPECT_EQ(pool->held, 0u);
}

TEST_F(Pool, ShrinkKeepsTheListConsistentFromEitherEnd) {
    // Pin the LRU-end pages so that the buffers removed come from the middle and the MRU end.
    uint8_t* a = bt_page_get(file, 1);
    uint8_t* b = bt_page_get(file, 2);
    ASSERT_EQ(bt_page_release(file, bt_page_get(file, 3)), 1);
    // Four buffers exist and two are pinned, so of the five asked for only two can go; the result
    // is the number removed.
    ASSERT_EQ(bt_pool_shrink(pool, 5), 2);
    ASSERT_NE(pool->lru, nullptr);
    int forward = 0, backward = 0;
    for (const PageBuffer* p = pool->lru; p != nullptr; p = p->newer) {
        ++forward;
    }
    for (const PageBuffer* p = pool->mru; p != nullptr; p = p->older) {
        ++backward;
    }
    // Walking both ways finds a buffer that was unlinked in one direction only.
    EXPECT_EQ(forward, 2);
    EXPECT_EQ(backward, 2);
    EXPECT_EQ(pool->lru->older, nullptr);
    EXPECT_EQ(pool->mru->newer, nullptr);
    ASSERT_EQ(bt_page_release(file, a), 1);
    ASSERT_EQ(bt_page_release(file, b), 1);
    EXPECT_EQ(bt_pool_shrink(pool, 2), 2);
    EXPECT_EQ(pool->lru, nullptr);
    EXPECT_EQ(pool->mru, nullptr);
}

// The two records are zeroed locals that were never opened or created, so the pool must refuse
// them by not finding them. Note that a refused grow gives 0, where the other calls give -1 or
// null. A release through the wrong file leaves the pin in place, which is why the right file can
// still release the page once.
TEST_F(Pool, UnknownRecordsAreReportedNotFollowed) {
    PageFile stranger{};
    EXPECT_EQ(bt_page_get(&stranger, 1), nullptr);
    EXPECT_EQ(bt_pool_error, BT_POOL_FILE_UNKNOWN);
    EXPECT_EQ(bt_page_flush(&stranger), -1);
    PagePool other{};
    EXPECT_EQ(bt_pool_grow(&other, 1), 0);
    EXPECT_EQ(bt_pool_error, BT_POOL_UNKNOWN);
    EXPECT_EQ(bt_pool_destroy(&other), -1);
    uint8_t* data = bt_page_get(file, 1);
    EXPECT_EQ(bt_page_release(&stranger, data), -1);
    EXPECT_EQ(bt_page_release(file, data), 1);
    EXPECT_EQ(bt_page_release(file, data), -1);  // not pinned any more
}

}  // namespace
