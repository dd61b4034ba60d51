// SPDX-License-Identifier: MIT
// The window services of the platform layer, for the program's callers: one include for the
// types, constants and the window and help calls.
#pragma once

#include "platform/window/help_api.h"
#include "platform/window/win_api.h"
#include "platform/window/win_messages.h"
#include "platform/window/win_styles.h"
#include "platform/window/win_types.h"
