// SPDX-License-Identifier: MIT
// Library start-up, shut-down, the buffer calls and the error words they leave.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "btree/btree.h"
#include "btree/library.h"
#include "btree/page_io.h"
#include "btree/pool.h"
#include "btree/tree.h"
#include "tests/support/temp_tree.h"

namespace {

// Starts and stops the library and checks the return values, buffer counts, handle lists and error
// words each call leaves. The tests share process-wide state such as bt_pool, bt_error,
// bt_operation and bt_io_faults, so TearDown clears the faults and shuts down a library still
// running before the next test. Tests that need a pool call bt_init themselves, and bt_io_faults
// makes writes fail where a test needs a changed page to stay unwritten. The error text test
// stands apart and needs no pool.
class Library : public ::testing::Test {
  protected:
    void TearDown() override {
        // Faults go first, since a write fault left by a test that stopped early could make the
        // bt_exit below fail.
        bt_io_faults_reset();
        if (bt_pool != nullptr) {
            bt_exit();
        }
    }
};

// Follows the newer links from lru to null, so a test can compare the list itself with the number
// bt_buffer_count gives.
int count_buffers(const PagePool* pool) {
    int n = 0;
    for (const PageBuffer* b = pool->lru; b != nullptr; b = b->newer) {
        ++n;
    }
    return n;
}

TEST_F(Library, InitAppliesDefaultsAndMinimums) {
    struct Case {
        int16_t count, size, want_count, want_size;
    };
    // Only a count of 0 selects the default of 5; 2 and -7 are raised to 4. A size too small is
    // not raised to the minimum: 20 becomes 512, while 26 is kept.
    const Case cases[] = {{0, 0, 5, 512},
                          {2, 20, 4, 512},
                          {4, 26, 4, 26},
                          {-7, -1, 4, 512},
                          {1000, 4096, 1000, 4096}};
    for (const auto& c : cases) {
        ASSERT_EQ(bt_init(c.count, c.size), 1);
        EXPECT_EQ(bt_buffer_count(), c.want_count) << c.count << "," << c.size;
        EXPECT_EQ(bt_buffer_size(), c.want_size) << c.count << "," << c.size;
        EXPECT_EQ(count_buffers(bt_pool), c.want_count);
        EXPECT_EQ(bt_pool->buffer_size, c.want_size);
        // Without this the next round's bt_init would be refused, as a pool would still exist.
        ASSERT_EQ(bt_exit(), 1);
        EXPECT_EQ(bt_buffer_count(), 0);
        EXPECT_EQ(bt_buffer_size(), 0);
    }
}

TEST_F(Library, SecondInitIsRefusedAndKeepsThePool) {
    ASSERT_EQ(bt_init(6, 1024), 1);
    PagePool* pool = bt_pool;
    // Arguments 0, 0 would give 5 buffers of 512 bytes, so finding 6 and 1024 afterwards shows the
    // pool was not rebuilt.
    EXPECT_EQ(bt_init(0, 0), -1);
    EXPECT_EQ(bt_error, BT_E_ALREADY_INIT);
    EXPECT_EQ(bt_error_where, BT_AT_BUFFERS);
    EXPECT_EQ(bt_pool, pool);
    EXPECT_EQ(bt_buffer_count(), 6);
    EXPECT_EQ(bt_buffer_size(), 1024);
}

TEST_F(Library, CallsBeforeInitAreRefused) {
    EXPECT_EQ(bt_exit(), -1);
    EXPECT_EQ(bt_error, BT_E_NOT_INIT);
    EXPECT_EQ(bt_error_where, BT_AT_EXIT_CHECK);
    // The buffer calls return how many buffers changed, so a refusal is 0, not -1, and bt_error
    // carries the reason.
    EXPECT_EQ(bt_add_buffers(3), 0);
    EXPECT_EQ(bt_error, BT_E_NOT_INIT);
    EXPECT_EQ(bt_error_where, BT_AT_BUFFERS);
    EXPECT_EQ(bt_remove_buffers(3), 0);
    EXPECT_EQ(bt_operation, BT_OP_REMOVE_BUFFERS);
    EXPECT_EQ(bt_buffer_count(), 0);
    EXPECT_EQ(bt_buffer_size(), 0);
}

TEST_F(Library, AddBuffersReportsWhatWasAdded) {
    ASSERT_EQ(bt_init(0, 0), 1);
    // Cleared so the check after adding 0 buffers shows that call sets no error. Adding -1 returns
    // 0 too, and only bt_error tells the two apart.
    bt_error = BT_E_NONE;
    EXPECT_EQ(bt_add_buffers(0), 0);
    EXPECT_EQ(bt_error, BT_E_NONE);
    EXPECT_EQ(bt_add_buffers(-1), 0);
    EXPECT_EQ(bt_error, BT_E_NO_MEMORY);
    EXPECT_EQ(bt_error_where, BT_AT_BUFFERS);
    EXPECT_EQ(bt_add_buffers(3), 3);
    EXPECT_EQ(bt_operation, BT_OP_ADD_BUFFERS);
    EXPECT_EQ(bt_buffer_count(), 8);
    EXPECT_EQ(count_buffers(bt_pool), 8);
}

TEST_F(Library, RemoveBuffersNeverGoesBelowFour) {
    ASSERT_EQ(bt_init(6, 0), 1);
    // Of the 100 asked for, 6 - 4 = 2 can go.
    EXPECT_EQ(bt_remove_buffers(100), 2);
    EXPECT_EQ(bt_buffer_count(), 4);
    EXPECT_EQ(count_buffers(bt_pool), 4);
    EXPECT_EQ(bt_remove_buffers(1), 0);
}

TEST_F(Library, RemoveBuffersRemovesNoneWhenEveryBufferIsChangedAndUnwritable) {
    TempTree dir;
    ASSERT_EQ(bt_init(6, 0), 1);
    BTree* tree = bt_create(dir.file("t.idx").c_str(), nullptr, 0);
    ASSERT_NE(tree, nullptr);
    PageFile* file = bt_page_file_list;
    // Six pages past the end, each handed back changed without being written. The header copy
    // counts them, as the library counts a page it adds, so that they pass the check every page
    // handed back changed passes.
    tree->file->last_page = 6;
    // Six pages fill all six buffers, so none can be given up without a write.
    for (uint32_t page = 1; page <= 6; ++page) {
        uint8_t* data = bt_page_new(file, page);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(bt_page_put(file, data, 0), 1);
    }
    // Set only now, so that creating the index and handing back the pages run without faults.
    bt_io_faults.fail_write_at = 1;
    bt_io_faults.persistent = true;
    EXPECT_EQ(bt_remove_buffers(2), 0);
    EXPECT_EQ(bt_buffer_count(), 6);
    bt_io_faults_reset();
    EXPECT_EQ(bt_remove_buffers(2), 2);
}

TEST_F(Library, ExitClosesEveryHandleAndLeavesItsOperationCode) {
    TempTree dir;
    const std::string name = dir.file("t.idx");
    ASSERT_EQ(bt_init(0, 0), 1);
    BTree* created = bt_create(name.c_str(), nullptr, 0);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(bt_close(created), 1);
    ASSERT_NE(bt_open(name.c_str(), nullptr), nullptr);
    ASSERT_NE(bt_open(name.c_str(), nullptr), nullptr);
    EXPECT_EQ(bt_exit(), 1);
    // Closing the two open handles on the way must not leave the close code here.
    EXPECT_EQ(bt_operation, BT_OP_EXIT);
    EXPECT_EQ(bt_open_trees, nullptr);
    EXPECT_EQ(bt_open_files, nullptr);
    EXPECT_EQ(bt_page_file_list, nullptr);
    EXPECT_EQ(bt_pool_list, nullptr);
}

TEST_F(Library, ExitThatCannotWriteBackReportsItAndStillShutsDown) {
    TempTree dir;
    ASSERT_EQ(bt_init(0, 0), 1);
    BTree* tree = bt_create(dir.file("t.idx").c_str(), nullptr, 0);
    ASSERT_NE(tree, nullptr);
    tree->file->last_page = 1;  // the page is the file's, as a page the library adds
    uint8_t* data = bt_page_new(bt_page_file_list, 1);
    ASSERT_NE(data, nullptr);
    // The page stays changed in its buffer, which gives bt_exit something to write.
    ASSERT_EQ(bt_page_put(bt_page_file_list, data, 0), 1);
    bt_io_faults.fail_write_at = 1;
    bt_io_faults.persistent = true;
    EXPECT_EQ(bt_exit(), -1);
    EXPECT_EQ(bt_error, BT_E_FLUSH);
    EXPECT_EQ(bt_error_where, BT_AT_FLUSH);
    // The pool is gone despite the -1, so TearDown makes no second bt_exit call.
    EXPECT_EQ(bt_pool, nullptr);
    EXPECT_EQ(bt_open_trees, nullptr);
    EXPECT_EQ(bt_open_files, nullptr);
    bt_io_faults_reset();
    // The failed handle is gone for good, and the library starts again from a clean state.
    bt_operation = 0;
    EXPECT_EQ(bt_close(tree), -1);
    EXPECT_EQ(bt_operation, BT_OP_CLOSE);
    EXPECT_EQ(bt_error, BT_E_TREE_UNKNOWN);
    ASSERT_EQ(bt_init(0, 0), 1);
    EXPECT_EQ(bt_exit(), 1);
}

// Every error word has words of its own; a number that is no error word says so.
TEST(ErrorText, NamesEveryErrorWordOnce) {
    std::set<std::string> texts;
    // Relies on the error words being consecutive with BT_E_KEY last; a word added after it must
    // become the new bound here and below.
    for (int16_t error = BT_E_NONE; error <= BT_E_KEY; ++error) {
        const std::string text = bt_error_text(error);
        EXPECT_NE(text, "unknown error") << error;
        EXPECT_TRUE(texts.insert(text).second) << error << ": " << text;
    }
    // Uniqueness alone would still hold if two texts were swapped, so one word is tied to its
    // exact text.
    EXPECT_EQ(bt_error_text(BT_E_DAMAGED), std::string("a page of the index file is damaged"));
    for (const int16_t none : {-1, BT_E_KEY + 1, 1000}) {
        EXPECT_STREQ(bt_error_text(none), "unknown error") << none;
    }
}

}  // namespace
