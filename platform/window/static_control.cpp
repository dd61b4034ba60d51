// SPDX-License-Identifier: MIT
// Static controls: text, filled rectangle and icon. They hold their text (the window's text) or
// their icon and answer no messages of their own; the user cannot act on them.
//
// Threads: main thread only.
#include "platform/window/controls.h"

namespace winmodel {

MRESULT static_message(Window&, ULONG, MPARAM, MPARAM) {
    return nullptr;
}

}  // namespace winmodel
