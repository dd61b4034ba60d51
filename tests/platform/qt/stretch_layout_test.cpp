// SPDX-License-Identifier: MIT
// The placement rules of a larger client, on small fixtures: extra height that does not divide
// evenly goes to the lowest list, a client smaller than the template or one without stretching
// controls leaves everything in place.
#include <gtest/gtest.h>

#include "platform/qt/stretch_layout.h"

namespace qt_test {
namespace {

using qtview::stretch_layout;
using qtview::StretchItem;

// Two lists one above the other, a text between them, a button at the right.
const std::vector<StretchItem> items = {
    {QRect(0, 0, 100, 40), true, true},      // upper list
    {QRect(0, 45, 50, 10), false, false},    // label of the lower list
    {QRect(0, 60, 100, 40), true, true},     // lower list
    {QRect(110, 80, 30, 15), false, false},  // button near the bottom right
};
const QSize base_size(150, 100);

TEST(StretchLayoutTest, OddExtraHeightGoesToTheLowestList) {
    const std::vector<QRect> got = stretch_layout(items, base_size, base_size + QSize(10, 7));
    const std::vector<QRect> want = {
        QRect(0, 0, 110, 43),
        QRect(0, 48, 50, 10),
        QRect(0, 63, 110, 44),
        QRect(120, 87, 30, 15),
    };
    EXPECT_EQ(got, want);
}

TEST(StretchLayoutTest, NothingMovesWithoutRoomOrWithoutStretchingControls) {
    std::vector<QRect> base;
    for (const StretchItem& item : items) {
        base.push_back(item.base);
    }
    std::vector<StretchItem> fixed = items;
    for (StretchItem& item : fixed) {
        item.stretches = false;
    }
    EXPECT_EQ(stretch_layout(items, base_size, base_size - QSize(40, 30)), base)
        << "smaller client";
    EXPECT_EQ(stretch_layout(fixed, base_size, base_size + QSize(40, 30)), base)
        << "nothing stretches";
    EXPECT_TRUE(stretch_layout({}, base_size, base_size + QSize(40, 30)).empty());
}

}  // namespace
}  // namespace qt_test
