// SPDX-License-Identifier: MIT
// Which runs show the progress of their scan, and how: only --scan; by default the line in place
// when standard error is a terminal, but not with --quiet or when standard error is the journal;
// --progress in place on a terminal and plain lines anywhere else; --no-progress never.
#include <gtest/gtest.h>

#include "app/progress_display.h"

namespace {

TEST(ProgressModeTest, ModeFollowsTheWishAndWhereStandardErrorGoes) {
    const struct {
        bool scan;
        bool quiet;
        ProgressWish wish;
        bool terminal;
        bool journal;
        ProgressMode mode;
    } cases[] = {
        {true, false, ProgressWish::automatic, true, false, ProgressMode::in_place},
        {true, false, ProgressWish::automatic, false, false, ProgressMode::off},  // a pipe, a file
        {true, false, ProgressWish::automatic, false, true, ProgressMode::off},   // the journal
        {true, true, ProgressWish::automatic, true, false, ProgressMode::off},
        {true, false, ProgressWish::off, true, false, ProgressMode::off},
        {true, false, ProgressWish::on, true, false, ProgressMode::in_place},
        {true, true, ProgressWish::on, true, false, ProgressMode::in_place},
        {true, false, ProgressWish::on, false, false, ProgressMode::plain},
        {true, false, ProgressWish::on, false, true, ProgressMode::plain},
        {false, false, ProgressWish::automatic, true, false, ProgressMode::off},  // the window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progress_mode(c.scan, c.quiet, c.wish, c.terminal, c.journal), c.mode)
            << "scan " << c.scan << ", quiet " << c.quiet << ", wish " << static_cast<int>(c.wish)
            << ", terminal " << c.terminal << ", journal " << c.journal;
    }
}

}  // namespace
