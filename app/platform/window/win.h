// The window services of the platform layer, for the program's callers: one include for the
// types, constants and the window and help calls.
#pragma once

#include "app/platform/window/help_api.h"
#include "app/platform/window/win_api.h"
#include "app/platform/window/win_messages.h"
#include "app/platform/window/win_styles.h"
#include "app/platform/window/win_types.h"
