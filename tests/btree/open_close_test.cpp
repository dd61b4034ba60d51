// SPDX-License-Identifier: MIT
// Creating, opening, flushing and closing index files, and the page size query.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>

#include "btree/btree.h"
#include "btree/format.h"
#include "btree/library.h"
#include "btree/page_io.h"
#include "btree/pool.h"
#include "btree/records.h"
#include "btree/tree.h"
#include "child_deadline.h"
#include "tests/support/not_regular_files.h"
#include "tests/support/temp_tree.h"

namespace {

// bt_create and bt_open of path both fail, each with its error word and its own place.
void expect_create_and_open_refused(const std::string& path, int16_t create_error,
                                    int16_t open_error) {
    // bt_error and bt_error_where are read straight after each call, because the refused bt_open
    // overwrites the words that bt_create left.
    EXPECT_EQ(bt_create(path.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(bt_error, create_error);
    EXPECT_EQ(bt_error_where, BT_AT_CREATE);
    EXPECT_EQ(bt_open(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(bt_error, open_error);
    EXPECT_EQ(bt_error_where, BT_AT_OPEN);
}

// Gives each test an initialised library and a file name in its own temporary directory. Nothing
// exists under that name until the test creates it, so a test can also start from a missing file.
class IndexFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(bt_init(0, 0), 1);
        name = dir.file("t.idx");
    }
    // The faults are cleared first, so that a write failure still armed by a test cannot hit the
    // writes of bt_exit. Tests that call bt_exit themselves leave no pool, hence the check before
    // calling it again.
    void TearDown() override {
        bt_io_faults_reset();
        if (bt_pool != nullptr) {
            bt_exit();
        }
    }
    // Creates and closes an empty index.
    void make_index(int16_t page_size = 0) {
        BTree* tree = bt_create(name.c_str(), nullptr, page_size);
        // A failed ASSERT here leaves only make_index; the calling test runs on.
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(bt_close(tree), 1);
    }

    TempTree dir;
    std::string name;
};

// Integers are stored low byte first: 512 is 0x0200, so byte 0 is 0 and byte 1 is 2. As the other
// header words of an empty index are zero, the check word in bytes 24 and 25 comes out equal to
// the page size. A root page and height of 0 stand for a tree without nodes, and last page 0 means
// that the header page is the only one.
TEST_F(IndexFiles, CreateWritesAnEmptyOnePageFile) {
    make_index();
    const std::vector<uint8_t> bytes = read_bytes(name);
    ASSERT_EQ(bytes.size(), 512u);
    std::vector<uint8_t> expected(512, 0);
    expected[1] = 0x02;   // page size 512
    expected[25] = 0x02;  // check word = page size
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bt_page_size(name.c_str()), 512);
    BTree* tree = bt_open(name.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->file->root_page, 0u);
    EXPECT_EQ(tree->file->height, 0);
    EXPECT_EQ(tree->file->last_page, 0u);
}

TEST_F(IndexFiles, CreateChoosesThePageSize) {
    struct Case {
        int16_t asked, made;
    };
    // Zero picks the default, 10 is raised to 38, and 38 and 100 are kept. The rounds reuse one
    // file name, so the step from 512 to 38 also shows that creating over a closed file discards
    // its old length.
    for (const Case c : {Case{0, 512}, Case{10, 38}, Case{38, 38}, Case{100, 100}}) {
        make_index(c.asked);
        EXPECT_EQ(bt_page_size(name.c_str()), c.made) << c.asked;
        EXPECT_EQ(read_bytes(name).size(), static_cast<size_t>(c.made));
    }
}

// The pool that SetUp made has buffers too small for 1024 bytes. The refusal must leave neither a
// file on disk nor an entry in the lists of open trees and files.
TEST_F(IndexFiles, CreateRefusesPagesLargerThanTheBuffers) {
    EXPECT_EQ(bt_create(name.c_str(), nullptr, 1024), nullptr);
    EXPECT_EQ(bt_error, BT_E_PAGE_SIZE);
    EXPECT_EQ(bt_error_where, BT_AT_HEADER_INIT);
    struct stat st;
    EXPECT_NE(stat(name.c_str(), &st), 0);
    EXPECT_EQ(bt_open_trees, nullptr);
    EXPECT_EQ(bt_open_files, nullptr);
}

TEST_F(IndexFiles, CreateAndOpenNeedTheLibrary) {
    // The file must exist before the library is shut down; otherwise the refusals could come from
    // a missing file.
    make_index();
    ASSERT_EQ(bt_exit(), 1);
    expect_create_and_open_refused(name, BT_E_NOT_INIT, BT_E_NOT_INIT);
    EXPECT_EQ(bt_page_size(name.c_str()), 512);  // needs no initialisation
}

TEST_F(IndexFiles, CreateInAMissingDirectoryFails) {
    EXPECT_EQ(bt_create(dir.file("no/such/dir.idx").c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(bt_error, BT_E_CREATE);
    EXPECT_EQ(bt_error_where, BT_AT_CREATE);
    // Empty lists show that a create which fails at the file system leaves no half-made handle or
    // file record.
    EXPECT_EQ(bt_open_trees, nullptr);
    EXPECT_EQ(bt_open_files, nullptr);
}

TEST_F(IndexFiles, OpenOfAMissingFileLeavesNothingBehind) {
    EXPECT_EQ(bt_open(name.c_str(), nullptr), nullptr);
    EXPECT_EQ(bt_operation, BT_OP_OPEN);
    EXPECT_EQ(bt_error, BT_E_OPEN);
    EXPECT_EQ(bt_error_where, BT_AT_OPEN);
    EXPECT_EQ(bt_open_trees, nullptr);
    EXPECT_EQ(bt_open_files, nullptr);
    EXPECT_EQ(bt_page_file_list, nullptr);
}

// A file with large pages can only be made while the buffers are large enough, so the library is
// restarted twice: with 1024-byte buffers to create the file, then with 512-byte ones to open it.
// The error word is the one a too large create gives, but the place is BT_AT_OPEN.
TEST_F(IndexFiles, OpenRefusesPagesLargerThanTheBuffers) {
    ASSERT_EQ(bt_exit(), 1);
    ASSERT_EQ(bt_init(0, 1024), 1);
    make_index(1024);
    ASSERT_EQ(bt_exit(), 1);
    ASSERT_EQ(bt_init(0, 512), 1);
    EXPECT_EQ(bt_open(name.c_str(), nullptr), nullptr);
    EXPECT_EQ(bt_error, BT_E_PAGE_SIZE);
    EXPECT_EQ(bt_error_where, BT_AT_OPEN);
}

TEST_F(IndexFiles, HandlesOnOneFileShareItsRecord) {
    make_index();
    BTree* first = bt_open(name.c_str(), nullptr);
    BTree* second = bt_open(name.c_str(), nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both handles point to one file record, so a change made through either is seen by the other.
    // open_count goes from 2 to 1 at the first close, and only the second close removes the file
    // record and the page file below it.
    ASSERT_EQ(first->file, second->file);
    EXPECT_EQ(first->file->open_count, 2);
    EXPECT_EQ(bt_page_size(name.c_str()), 512);  // works while the file is open
    ASSERT_EQ(bt_close(first), 1);
    EXPECT_EQ(second->file->open_count, 1);
    EXPECT_NE(bt_page_file_list, nullptr);
    ASSERT_EQ(bt_close(second), 1);
    EXPECT_EQ(bt_open_files, nullptr);
    EXPECT_EQ(bt_page_file_list, nullptr);
}

TEST_F(IndexFiles, SecondCloseOfAHandleIsRefused) {
    make_index();
    BTree* tree = bt_open(name.c_str(), nullptr);
    ASSERT_EQ(bt_close(tree), 1);
    // tree still holds the address of the handle closed above; every call from here on must refuse
    // it, as it refuses a null handle.
    EXPECT_EQ(bt_close(tree), -1);
    EXPECT_EQ(bt_error, BT_E_TREE_UNKNOWN);
    EXPECT_EQ(bt_error_where, BT_AT_VALIDATE);
    int32_t value = 0;
    EXPECT_EQ(bt_find(tree, "a", 1, &value), -1);
    // The operation word names the refused call, so it is set even when the handle fails
    // validation.
    EXPECT_EQ(bt_operation, BT_OP_FIND);
    EXPECT_EQ(bt_flush(nullptr), -1);
    EXPECT_EQ(bt_error, BT_E_TREE_UNKNOWN);
}

TEST_F(IndexFiles, CreateOfAnOpenFileIsRefusedUnderAnySpelling) {
    BTree* tree = bt_create(name.c_str(), nullptr, 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(bt_create(name.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(bt_error, BT_E_NAME_OPEN);
    EXPECT_EQ(bt_error_where, BT_AT_CREATE);
    // The path with "./" differs as a string but leads to the same file, so comparing names alone
    // would let this create truncate an index in use.
    const std::string other_spelling = dir.file("./t.idx");
    EXPECT_EQ(bt_create(other_spelling.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(bt_error, BT_E_NAME_OPEN);
    EXPECT_EQ(tree->file->open_count, 1);
    ASSERT_EQ(bt_close(tree), 1);
    // Once the handle is closed the name can be created again. This new handle stays open, and
    // TearDown shuts the library down with it.
    EXPECT_NE(bt_create(name.c_str(), nullptr, 0), nullptr);
}

// A FIFO without a reader, a directory or a link to a device in the index file's place is refused
// by every call without being opened: the open of the FIFO would block for ever, and bt_create
// would truncate the device. The thing itself is left as it was.
TEST_F(IndexFiles, NamesThatAreNotRegularFilesAreRefusedWithoutOpening) {
    int number = 0;
    for (const NotARegularFile& c : not_regular_files) {
        SCOPED_TRACE(c.what);
        // Each case gets its own name, special1.idx and so on, because the earlier objects stay in
        // the directory.
        const std::string path = dir.file("special" + std::to_string(++number) + ".idx");
        ASSERT_EQ(c.make(path.c_str()), 0);
        struct stat before;
        // lstat looks at a link itself; stat would follow it and report the device instead.
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        // A call that did open the FIFO would hang, so the calls run in a child with a deadline
        // and the test fails instead of stopping the whole run.
        run_in_child_with_deadline([&] {
            expect_create_and_open_refused(path, BT_E_CREATE, BT_E_OPEN);
            EXPECT_EQ(bt_pool_error, BT_POOL_IO);
            EXPECT_EQ(bt_page_size(path.c_str()), -1);
            EXPECT_EQ(bt_error, BT_E_OPEN);
            EXPECT_EQ(bt_error_where, BT_AT_HEADER_READ);
            EXPECT_EQ(bt_open_trees, nullptr);
            EXPECT_EQ(bt_open_files, nullptr);
            EXPECT_EQ(bt_page_file_list, nullptr);
        });
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        // A changed inode would mean that the object was replaced, a changed mode that its type or
        // permissions were altered, and a changed size or modification time that it was written to
        // or truncated.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

// A link to an index is followed: the index it leads to is read and changed through it.
TEST_F(IndexFiles, LinkToAnIndexIsOpenedThroughTheLink) {
    make_index();
    const std::string link = dir.file("link.idx");
    ASSERT_EQ(symlink(name.c_str(), link.c_str()), 0);
    EXPECT_EQ(bt_page_size(link.c_str()), 512);
    BTree* tree = bt_open(link.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(bt_insert(tree, "key", 3, 7, 0), 1);
    ASSERT_EQ(bt_close(tree), 1);
    // Reopening by the real name proves that the insert went into the index itself and did not
    // replace the link with a new file. A found key gives 2 here, not the 1 that bt_insert
    // returned.
    tree = bt_open(name.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    int32_t value = 0;
    EXPECT_EQ(bt_find(tree, "key", 3, &value), 2);
    EXPECT_EQ(value, 7);
}

TEST_F(IndexFiles, FlushWritesTheHeaderAfterThePages) {
    BTree* tree = bt_create(name.c_str(), nullptr, 0);
    ASSERT_NE(tree, nullptr);
    PageFile* page_file = tree->file->page_file;
    // A page the file counts, of a kind a page check lets pass: a free page, whose bytes after
    // its link are left as they are.
    tree->file->last_page = 1;
    uint8_t* page = bt_page_new(page_file, 1);
    page[100] = 0x5A;
    ASSERT_EQ(bt_page_put(page_file, page, 0), 1);
    // Resetting also restarts the write counter, so the writes made by bt_create are left out of
    // the count below.
    bt_io_faults_reset();
    ASSERT_EQ(bt_flush(tree), 1);
    EXPECT_EQ(bt_operation, BT_OP_FLUSH);
    // Page write, sync, header write, sync.
    EXPECT_EQ(bt_io_faults.writes, 4u);
    const std::vector<uint8_t> bytes = read_bytes(name);
    // Two pages of 512 bytes: the header page and page 1, whose byte 100 lies at 512 + 100 = 612.
    // The header on disk now counts page 1, which is why it may only be written once that page is
    // there.
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(bytes[512 + 100], 0x5A);
    EXPECT_EQ(bt_get_u32(bytes.data() + BT_HDR_LAST_PAGE), 1u);
}

TEST_F(IndexFiles, FlushWhosePagesFailLeavesTheOldHeaderOnDisk) {
    BTree* tree = bt_create(name.c_str(), nullptr, 0);
    ASSERT_NE(tree, nullptr);
    PageFile* page_file = tree->file->page_file;
    tree->file->last_page = 1;
    ASSERT_EQ(bt_page_put(page_file, bt_page_new(page_file, 1), 0), 1);
    // The root is changed in memory only, so a header written in spite of the failed page write
    // would differ from the one on disk.
    tree->file->root_page = 1;
    const std::vector<uint8_t> before = read_bytes(name);
    bt_io_faults_reset();
    bt_io_faults.fail_write_at = 1;
    EXPECT_EQ(bt_flush(tree), -1);
    EXPECT_EQ(bt_error, BT_E_FLUSH);
    EXPECT_EQ(bt_error_where, BT_AT_FLUSH);
    const std::vector<uint8_t> after = read_bytes(name);
    // Only the 26 header bytes, check word included, are compared.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 26, after.begin()));
    // The handle stays open after a close whose flush failed, and closes once writes work.
    bt_io_faults_reset();
    // The reset starts the count again, so that 1 means the first write made by this close.
    bt_io_faults.fail_write_at = 1;
    EXPECT_EQ(bt_close(tree), -1);
    EXPECT_EQ(bt_operation, BT_OP_CLOSE);
    // The handle has to survive the failed close, since it is the caller's only way to try again
    // with the unwritten pages.
    EXPECT_EQ(bt_handle_valid(tree), 1);
    bt_io_faults_reset();
    EXPECT_EQ(bt_close(tree), 1);
    EXPECT_EQ(bt_page_size(name.c_str()), 512);
}

// Walks all 208 bits of the 26-byte header. Bit 9, for example, is bit 1 of byte 1 and turns 0x02
// into 0, a page size of 0. Each round starts from the good copy, so exactly one bit is wrong, and
// flips inside the check word itself must be caught as well.
TEST_F(IndexFiles, EveryFlippedHeaderBitIsRefused) {
    make_index();
    const std::vector<uint8_t> good = read_bytes(name);
    for (int bit = 0; bit < 26 * 8; ++bit) {
        std::vector<uint8_t> bad = good;
        bad[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        write_bytes(name, bad);
        EXPECT_EQ(bt_page_size(name.c_str()), -1) << "bit " << bit;
        EXPECT_EQ(bt_open(name.c_str(), nullptr), nullptr) << "bit " << bit;
        EXPECT_NE(bt_error, BT_E_NONE) << "bit " << bit;
        // Checked in every round, so that a record left by one refused open is not hidden by later
        // ones.
        EXPECT_EQ(bt_open_trees, nullptr);
        EXPECT_EQ(bt_open_files, nullptr);
    }
    // Bytes after the header are not checked.
    std::vector<uint8_t> tail = good;
    tail[100] = 0xFF;
    write_bytes(name, tail);
    EXPECT_EQ(bt_page_size(name.c_str()), 512);
    BTree* tree = bt_open(name.c_str(), nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(bt_close(tree), 1);
    EXPECT_EQ(read_bytes(name)[100], 0xFF);  // kept by the header rewrite
}

TEST_F(IndexFiles, PageSizeQueryRefusesShortAndDamagedFiles) {
    EXPECT_EQ(bt_page_size(name.c_str()), -1);
    EXPECT_EQ(bt_operation, BT_OP_PAGE_SIZE);
    EXPECT_EQ(bt_error, BT_E_OPEN);
    EXPECT_EQ(bt_error_where, BT_AT_HEADER_READ);
    // One byte short of the 26-byte header: the file opens, but its header cannot be read in full,
    // which gives a different error word from the missing file above.
    write_bytes(name, std::vector<uint8_t>(25, 0));
    EXPECT_EQ(bt_page_size(name.c_str()), -1);
    EXPECT_EQ(bt_error, BT_E_PAGE_GET);
    make_index();
    std::vector<uint8_t> bytes = read_bytes(name);
    bytes[0] = 0x00;
    bytes[1] = 0x01;  // page size 256 without a matching check word
    write_bytes(name, bytes);
    EXPECT_EQ(bt_page_size(name.c_str()), -1);
    EXPECT_EQ(bt_error, BT_E_HEADER_CHECK);
    // A check word that matches a page size no file can have is refused too.
    std::vector<uint8_t> tiny(26, 0);
    // Page size and check word are both 2 and the rest is zero, so the check word matches. The
    // refusal comes from the page size being out of range, yet it is reported with the same error
    // word.
    tiny[0] = tiny[24] = 2;
    write_bytes(name, tiny);
    EXPECT_EQ(bt_page_size(name.c_str()), -1);
    EXPECT_EQ(bt_error, BT_E_HEADER_CHECK);
}

// The query only reports a number, but it fails on a file with mode 0444 as if the file could not
// be opened. Permission bits do not stop root, so the test would prove nothing there and is
// skipped.
TEST_F(IndexFiles, PageSizeQueryNeedsWriteAccess) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root can write every file";
    }
    make_index();
    ASSERT_EQ(chmod(name.c_str(), 0444), 0);
    EXPECT_EQ(bt_page_size(name.c_str()), -1);
    EXPECT_EQ(bt_error, BT_E_OPEN);
}

}  // namespace
