// SPDX-License-Identifier: MIT
// Centring a dialog over its owner or the screen; used by all three dialogs.
#pragma once

#include "platform/window/win_types.h"

// Moves window so that it is centred over reference (over the screen when reference is 0 or the
// desktop), then pulled back onto the screen: a window that would reach the right or top edge
// is moved in to one unit inside it, and never to a negative position.
void center_window(HWND reference, HWND window);
