// SPDX-License-Identifier: MIT
// center_window (see center_window.h).
#include "app/center_window.h"

#include "platform/window/win.h"

namespace {

// The start of a span of length size centred over [from, from + across), kept on a screen of
// length screen.
LONG centred_start(LONG from, LONG across, LONG size, LONG screen) {
    LONG start = from + (across - size) / 2;
    // With size 200 on a screen of 1024, a start of 900 would reach 1100, so it becomes 823 and
    // the span ends at 1023.
    if (start + size >= screen) {
        start = screen - size - 1;
    }
    // Tested last, so a span longer than the screen starts at 0 and overruns the far end.
    return start < 0 ? 0 : start;
}

}  // namespace

void center_window(HWND reference, HWND window) {
    const LONG screen_width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screen_height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    RECTL over{0, 0, screen_width, screen_height};
    if (reference != 0 && reference != HWND_DESKTOP) {
        WinQueryWindowRect(reference, &over);
        // A RECTL is mapped as its two corner points, hence the count of 2.
        WinMapWindowPoints(reference, HWND_DESKTOP, &over, 2);
    }
    RECTL own{};
    if (!WinQueryWindowRect(window, &own)) {
        return;
    }
    WinMapWindowPoints(window, HWND_DESKTOP, &own, 2);
    const LONG width = own.xRight - own.xLeft;
    const LONG height = own.yTop - own.yBottom;
    POINTL at{centred_start(over.xLeft, over.xRight - over.xLeft, width, screen_width),
              centred_start(over.yBottom, over.yTop - over.yBottom, height, screen_height)};
    // WinSetWindowPos takes positions relative to the parent, while the centring was done in
    // desktop coordinates.
    WinMapWindowPoints(HWND_DESKTOP, WinQueryWindow(window, QW_PARENT), &at, 1);
    // With SWP_MOVE alone, the zero sizes and the zero sibling are ignored.
    WinSetWindowPos(window, 0, at.x, at.y, 0, 0, SWP_MOVE);
}
