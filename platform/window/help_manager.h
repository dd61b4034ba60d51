// SPDX-License-Identifier: MIT
// The help manager model: the state of a help instance, and the help it shows for a window, a
// control or a panel id. Views show the panels; the headless view records them.
//
// Threads: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/window/help_library.h"
#include "platform/window/help_tables.h"
#include "platform/window/win_types.h"

namespace winmodel {

struct Window;

struct HelpInstanceState {
    std::string title;  // the help window's title
    HelpTables tables;  // the help table and the subtables it names
    HelpLibrary library;
    std::vector<HWND> frames;  // associated frames, most recent last (some may be gone)
};

// What a view is asked to show.
struct HelpPanelRequest {
    HWND help_instance;
    std::string window_title;  // the help window's title
    USHORT panel_id;
    std::string panel_title;
    std::string panel_text;
};

// Answers HM_EXT_HELP and HM_DISPLAY_HELP sent to a help instance.
MRESULT help_instance_message(Window& help, ULONG msg, MPARAM mp1, MPARAM mp2);

// Default WM_HELP of a dialog: the help of the control with the focus (its panel in the dialog's
// help subtable), or the dialog's extended help when the control has no panel. Returns 0 or an
// HMERR_* code; HMERR_INVALID_ASSOC_APP_WND when the dialog has no help instance.
ULONG show_help_for_focus(HWND dialog);

}  // namespace winmodel
