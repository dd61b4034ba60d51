// SPDX-License-Identifier: MIT
// The focus when a control is disabled: it moves to the next tab stop in reading order that is
// shown and enabled, else to the frame; a control that does not have it leaves it where it is.
// On the main window's template, whose tab stops read ..., Start (103), Cancel (104), the error
// list (150), Exit (105), Options (110), ...
#include <algorithm>

#include "platform/window/tab_order.h"
#include "window_fixture.h"

namespace window_test {
namespace {

struct DisableCase {
    const char* name;
    USHORT focused;                // the control with the focus first
    std::vector<USHORT> disabled;  // then disabled in this order
    USHORT expected;               // where the focus is then; 0: the frame
};

void PrintTo(const DisableCase& c, std::ostream* out) {
    *out << c.name;
}

class DisabledFocusTest : public WindowTest, public testing::WithParamInterface<DisableCase> {};

TEST_P(DisabledFocusTest, FocusMovesToTheNextEnabledStop) {
    const DisableCase& c = GetParam();
    const HWND dialog = load_shown(1);
    WinEnableWindow(item(dialog, 104), TRUE);  // Cancel, disabled at creation
    ASSERT_EQ(WinSetFocus(HWND_DESKTOP, item(dialog, c.focused)), TRUE);
    for (USHORT id : c.disabled) {
        WinEnableWindow(item(dialog, id), FALSE);
    }
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c.expected == 0 ? dialog : item(dialog, c.expected));
}

const DisableCase disable_cases[] = {
    {"NextStop", 104, {104}, 150},
    {"DisabledStopsAreSkipped", 150, {105, 150}, 110},
    {"AnotherControlKeepsIt", 110, {103, 104}, 110},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisabledFocusTest, testing::ValuesIn(disable_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using FocusTest = WindowTest;

TEST_F(FocusTest, FocusGoesToTheFrameWhenNoStopIsLeftAndWrapsRoundBefore) {
    const HWND dialog = load_shown(1);
    const std::vector<HWND> stops = winmodel::tab_order(dialog);
    ASSERT_GE(stops.size(), 3u);
    for (HWND stop : stops) {
        WinEnableWindow(stop, TRUE);
    }
    // The last stop's focus goes round to the first.
    WinSetFocus(HWND_DESKTOP, stops.back());
    WinEnableWindow(stops.back(), FALSE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), stops.front());
    for (HWND stop : stops) {
        WinEnableWindow(stop, FALSE);
    }
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), dialog);
}

}  // namespace
}  // namespace window_test
