// SPDX-License-Identifier: MIT
// The lines of a list box of the window model, read back whole and in list order, for the suites
// that check what a dialog lists.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/win.h"

// Every line of list, in list order; each whole up to 32,766 bytes, the most one query carries
// (its buffer size is a 16-bit signed count).
inline std::vector<std::string> list_box_lines(HWND list) {
    constexpr LONG largest_buffer = 32767;
    std::vector<std::string> lines;
    const LONG count = LONGFROMLISTMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < count; ++i) {
        const LONG length =
            LONGFROMLISTMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMLISTINDEX(i), MPVOID));
        std::string text(static_cast<size_t>(std::clamp<LONG>(length + 1, 1, largest_buffer)),
                         '\0');
        const LONG copied = LONGFROMLISTMR(WinSendMsg(
            list, LM_QUERYITEMTEXT, MPFROMINDEXANDSIZE(i, static_cast<USHORT>(text.size())),
            MPFROMP(text.data())));
        text.resize(static_cast<size_t>(std::max<LONG>(copied, 0)));
        lines.push_back(std::move(text));
    }
    return lines;
}
