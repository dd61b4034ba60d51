// SPDX-License-Identifier: MIT
// The window model: the table of windows with their common fields and per-kind state, the
// registry of modal runs and message boxes, and the access the calls, the controls and the views
// have to it. Every window call goes through here, so the program runs without any display.
//
// Threads: main thread only. (Only WinPostMsg, through MessageCore::post, crosses threads.)
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/window/control_states.h"
#include "platform/window/core.h"
#include "platform/window/frame.h"
#include "platform/window/help_manager.h"
#include "platform/window/win_types.h"

namespace winmodel {

class View;

// The kinds, in the order of the alternatives of Window::state.
enum class WindowKind { Frame, ListBox, ComboBox, EntryField, Button, Static, Menu, HelpInstance };

using WindowState = std::variant<FrameState, ListBoxState, ComboBoxState, EntryFieldState,
                                 ButtonState, StaticState, MenuState, HelpInstanceState>;

// One window. Positions are dialog units relative to the parent's lower left corner.
// Invariant: style holds WS_VISIBLE and WS_DISABLED as the window's shown and enabled state.
struct Window {
    HWND handle = 0;
    HWND parent = 0;  // HWND_DESKTOP for frames and help instances
    HWND owner = 0;   // receives the control's notifications and commands
    USHORT id = 0;
    ULONG style = 0;  // WS_* in the high bits, the kind's styles in the low bits
    std::string text;
    LONG x = 0;
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    std::map<ULONG, std::vector<BYTE>> pres_params{};  // PP_* -> bytes as set
    std::vector<HWND> children{};                      // in creation order
    WindowState state;

    WindowKind kind() const { return static_cast<WindowKind>(state.index()); }
};

// What changed in a window, for the view.
enum class Change { Text, Style, Position, Items, Check, PresParam, Icon, Menu };

// A message box while it is open.
struct MessageBoxRequest {
    ULONG serial;  // unique per box in one run
    HWND owner;
    std::string caption;
    std::string text;
    ULONG style;  // MB_*
};

// How the services run; takes effect at the next WinInitialize.
struct ModelSetup {
    View* view = nullptr;        // null: a HeadlessView of the services' own
    bool virtual_clock = false;  // tests: time moves only when advanced
};
void configure(const ModelSetup& setup);

// The model of one WinInitialize .. WinTerminate.
struct Model {
    Model(View& view, bool virtual_clock);

    View& view;
    MessageCore core;
    HAB hab = 1;
    HMQ hmq = 0;  // 0 while no queue is open
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    // Windows destroyed while a message was being processed; freed when no handler runs, so a
    // handler that destroys its own window never touches freed memory.
    std::vector<std::unique_ptr<Window>> destroyed;
    int handler_depth = 0;
    HWND next_handle = 0x10000;
    HWND focus = 0;
    std::vector<HWND> modal_dialogs;            // WinProcessDlg runs, innermost last
    std::vector<MessageBoxRequest> open_boxes;  // innermost last
    std::map<ULONG, USHORT> box_answers;        // serial -> MBID_* once answered
    ULONG next_box_serial = 1;
    std::map<HPOINTER, USHORT> pointers;  // loaded pointer -> resource id
    HPOINTER next_pointer = 1;
};

// The running model, or null outside WinInitialize .. WinTerminate. Main thread only.
Model* model();

// Any thread: MessageCore::post on the running model; false when there is none.
bool post_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Any thread: MessageCore::post_quit when hmq is the running model's open queue.
bool post_quit(HMQ hmq);

// The window of a live handle, or null.
Window* find_window(HWND hwnd);
template <class State>
State* state_of(HWND hwnd) {
    Window* w = find_window(hwnd);
    return w ? std::get_if<State>(&w->state) : nullptr;
}

// Enters a new window into the table as a child of window.parent (unless the parent is the
// desktop) and tells the view. Returns its handle, or 0 when the model is not running.
HWND add_window(Window window);
// Removes the window and its children (WM_DESTROY to each, children first).
void remove_window(HWND hwnd);

// Tells the view that the window changed.
void changed(const Window& window, Change what);

// Sends a message to the window's procedure (the dialog procedure of a frame, the control's own
// handler otherwise) and returns its result; 0 for an unknown window.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Sends WM_CONTROL (id, code) from the control to its owner.
void notify_owner(const Window& control, USHORT code);

// The user may act on the window: it and its parents are enabled and shown, no message box is
// open, and it belongs to the innermost modal dialog if one runs.
bool accepts_input(HWND hwnd);

// Runs an input operation: posted messages are processed first (they come before input), then
// act(), then the messages it posted. Returns act()'s result; false without acting when the
// window does not accept input.
bool run_input(HWND hwnd, const std::function<bool(Window&)>& act);

}  // namespace winmodel
