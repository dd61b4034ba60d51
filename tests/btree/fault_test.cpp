// SPDX-License-Identifier: MIT
// Failing page I/O: with the n-th read or write made to fail, insertions and deletions return -1
// with the error words of the step that failed, never touch memory outside a buffer (the
// sanitizer builds run this too), and once the fault is lifted the index closes and the library
// shuts down cleanly.
#include <string>

#include "index_test_support.h"

namespace {

struct FaultCase {
    bool reads;       // fail a read, else a write
    bool persistent;  // every later call of that kind fails too
};

class FaultInjection : public IndexTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInjection, FailingPageIoIsReportedAndTheIndexStillCloses) {
    const FaultCase c = GetParam();
    int failed_calls = 0;
    for (uint64_t n = 1; n <= 160; n += 3) {
        SCOPED_TRACE("fault at call " + std::to_string(n));
        BTree* tree = create(64, 4);
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < 300; i += 2) {
            ASSERT_EQ(insert_key(tree, path_like_key(i, 24), i), 1);
        }
        bt_io_faults_reset();
        bt_io_faults.persistent = c.persistent;
        (c.reads ? bt_io_faults.fail_read_at : bt_io_faults.fail_write_at) = n;
        // New keys go in, present ones come out; the first failure must be the injected one.
        for (int i = 0; i < 150; ++i) {
            const std::string key = path_like_key(i % 2 == 0 ? i : 301 + i, 24);
            const int16_t r = i % 2 == 0
                                  ? bt_delete(tree, key.data(), static_cast<int16_t>(key.size()), i)
                                  : insert_key(tree, key, i);
            if (r == 1) {
                continue;
            }
            ASSERT_EQ(r, -1);
            EXPECT_TRUE(bt_error == BT_E_PAGE_GET || bt_error == BT_E_PAGE_NEW ||
                        bt_error == BT_E_PAGE_PUT || bt_error == BT_E_PAGE_RELEASE)
                << "bt_error " << bt_error << " at " << bt_error_where;
            EXPECT_NE(bt_error_where, 0);
            ++failed_calls;
            break;
        }
        bt_io_faults_reset();
        EXPECT_EQ(bt_close(tree), 1);
        EXPECT_EQ(bt_exit(), 1);
    }
    // The faults did land inside the calls. A single failed write-back mostly goes unnoticed by
    // design: the buffer stays changed and another one is taken.
    EXPECT_GT(failed_calls, c.reads || c.persistent ? 40 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultInjection,
                         ::testing::Values(FaultCase{true, false}, FaultCase{true, true},
                                           FaultCase{false, false}, FaultCase{false, true}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.reads ? "Read" : "Write") +
                                    (info.param.persistent ? "FromThenOn" : "Once");
                         });

}  // namespace
