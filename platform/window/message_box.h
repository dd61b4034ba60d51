// SPDX-License-Identifier: MIT
// The buttons of message box styles, for the views and the responder.
//
// Threads: any thread (pure functions).
#pragma once

#include "platform/window/win_types.h"

namespace winmodel {

// The default button (MBID_*) of a message box style: MB_DEFBUTTONn of its button set.
USHORT default_button(ULONG style);
// Whether answer is one of the buttons of the style's button set.
bool is_button_of(ULONG style, USHORT answer);

}  // namespace winmodel
