// SPDX-License-Identifier: MIT
// The handle table of the searches, semaphores and threads, with room for three numbers: numbers
// in turn, skipping live ones and wrapping round, a full table, and take's refusal.
#include "platform/kernel/handle_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Table = HandleTable<unsigned short, int, 3>;

std::shared_ptr<int> value(int n) {
    return std::make_shared<int>(n);
}

TEST(HandleTableTest, NumbersComeInTurnSkipLiveOnesAndWrapRound) {
    Table table;
    EXPECT_EQ(table.add(value(10)), 1);
    EXPECT_EQ(table.add(value(20)), 2);
    EXPECT_EQ(table.add(value(30)), 3);
    EXPECT_EQ(table.add(value(40)), 0) << "full";
    ASSERT_NE(table.take(2), nullptr);
    // Closed a moment ago, 2 is still the only free number, so it is given again after the wrap.
    EXPECT_EQ(table.add(value(50)), 2);
    ASSERT_NE(table.take(1), nullptr);
    ASSERT_NE(table.take(3), nullptr);
    // The turn goes on from 2: 3 before 1, and never 0.
    const std::vector<unsigned short> next{table.add(value(60)), table.add(value(70))};
    EXPECT_EQ(next, (std::vector<unsigned short>{3, 1}));
    EXPECT_EQ(*table.find(2), 50);
    EXPECT_EQ(*table.find(1), 70);
    EXPECT_EQ(table.find(0), nullptr);
}

TEST(HandleTableTest, RefusedTakeAndFailedMakeLeaveTheTableAsItWas) {
    Table table;
    ASSERT_EQ(table.add(value(10)), 1);
    EXPECT_EQ(table.take(1, [](const int&) { return false; }), nullptr);
    EXPECT_EQ(*table.find(1), 10);
    EXPECT_EQ(table.add_made([] { return std::shared_ptr<int>(); }), 0);
    EXPECT_EQ(table.add(value(20)), 2) << "a failed make takes no number";
    EXPECT_EQ(table.first_where([](const int& n) { return n > 15; }), 2);
    EXPECT_EQ(table.first_where([](const int& n) { return n > 25; }), 0);
    EXPECT_EQ(*table.take(1), 10);
    EXPECT_EQ(table.take(1), nullptr);
}

}  // namespace
