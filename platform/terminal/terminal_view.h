// SPDX-License-Identifier: MIT
// The terminal view of the window services (ncursesw): the frames and their controls laid out in
// character cells (frame_layout.h), message boxes centred over their owner, the help window and
// the system menu drawn over them, and the keys and mouse turned into the model's input
// operations (input.h).
//
// The model stays in charge, as with the Qt view: its loops ask deliver_input for one key at a
// time, and wait_for_events waits in poll(2) on standard input and a wake pipe (written by
// wake(), by the terminal's signal handlers and nothing else). Changes only mark the screen
// dirty; it is drawn again before a wait, at most five times a second while nothing is typed, so
// a flood of posted lines costs a few redraws of the visible rows and no more; while a scan runs,
// its progress in the main window's bottom line (bottom_line.h) is drawn again each period. On a
// terminal smaller than smallest_screen() only a notice naming the size is drawn, and the keys
// wait unread until the terminal has grown (smallest_screen.h).
//
// Threads: wake() may be called from any thread; everything else on the main thread.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/terminal/cell_text.h"
#include "platform/terminal/frame_layout.h"
#include "platform/terminal/smallest_screen.h"
#include "platform/terminal/terminal_check.h"
#include "platform/window/view.h"

struct screen;

namespace termview {

// What the view keeps of a list box beyond the model: the item the keys move (the cursor), the
// first item shown and the cells of its lines scrolled out on the left (Left and Right).
struct ListScroll {
    LONG cursor = 0;
    LONG first = 0;
    int shift = 0;
    LONG seen_top = -1;  // the model's top index last followed
};

// The help window while it is shown.
struct HelpShown {
    std::wstring window_title;
    std::wstring panel_title;
    std::wstring text;
    int first_line = 0;
};

// The buttons of a message box style in the order shown, and their texts.
std::vector<USHORT> message_box_buttons(ULONG style);
std::wstring box_button_text(USHORT answer);

class TerminalView : public winmodel::View {
  public:
    // Takes the terminal of standard input and output. ready() is false when it cannot (no
    // terminal, or one that cannot take the view: refusal() says why); the terminal is then left
    // as it was. program_name names the program in the notice of a terminal too small for it.
    explicit TerminalView(std::string program_name);
    ~TerminalView() override;
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    bool ready() const { return screen_ != nullptr; }
    TerminalRefusal refusal() const { return refusal_; }

    // EventSource
    bool deliver_input() override;
    void wait_for_events(std::optional<ULONG> timeout_ms) override;
    void wake() override;

    // View
    void window_created(const winmodel::Window&) override { dirty_ = true; }
    void window_destroyed(const winmodel::Window& window) override;
    void window_changed(const winmodel::Window&, winmodel::Change) override { dirty_ = true; }
    void message_box_opened(const winmodel::MessageBoxRequest& box) override;
    void message_box_closed(const winmodel::MessageBoxRequest&, USHORT) override { dirty_ = true; }
    void show_help_panel(const winmodel::HelpPanelRequest& panel) override;
    void alarm(USHORT kind) override;
    LONG screen_width() const override;
    LONG screen_height() const override;

    // Draws the screen now (tests and benchmarks count these).
    void draw();
    uint64_t redraws() const { return redraws_; }

  private:
    // The layouts of the shown frames, oldest first.
    std::vector<FrameLayout> lay_out_screen() const;
    // The dialog that takes the keys: the innermost modal one, else the newest shown frame.
    HWND active_dialog() const;
    // The frames with the boxes, the menu and the help over them.
    void draw_windows();
    // The terminal is smaller than smallest_screen(): only the notice is drawn, and the keys
    // wait unread.
    bool too_small() const;
    void draw_too_small(ScreenSize needed);
    void draw_bottom_line(const FrameLayout& layout);
    void draw_control(const winmodel::Window& w, const CellRect& at, bool focused);
    void draw_list(const winmodel::Window& w, const CellRect& at, bool focused);
    void draw_frame(const FrameLayout& layout, const winmodel::Window& frame, bool active);
    void draw_message_box();
    void draw_help();
    void draw_menu();
    CellRect message_box_rect(const winmodel::MessageBoxRequest& box) const;

    // Key handling; each returns true when the key did something.
    bool on_key(int key, bool is_char, bool alt);
    bool on_message_box_key(int key, bool is_char);
    bool on_help_key(int key);
    bool on_menu_key(int key, bool is_char);
    bool on_list_key(const winmodel::Window& list, int key);
    bool on_entry_key(const winmodel::Window& entry, int key, bool is_char);
    bool on_mouse();
    bool move_focus(bool forward);
    bool press_mnemonic(wchar_t letter);
    bool press_enter();
    void open_menu();
    // The entries of the open system menu that can be chosen (text items of its pull-down).
    std::vector<const winmodel::MenuEntry*> menu_entries() const;
    ListScroll& scroll_of(const winmodel::Window& list, int rows);
    void act_on_terminal_events();

    std::string program_name_;
    TerminalRefusal refusal_ = TerminalRefusal::none;
    struct screen* screen_ = nullptr;
    termios start_modes_{};
    int wake_pipe_[2] = {-1, -1};
    std::atomic<bool> wake_pending_{false};  // a wake byte is in the pipe or about to be
    bool dirty_ = true;
    bool typed_since_draw_ = false;  // input came after the last draw: draw without delay
    bool scanning_ = false;          // the last draw showed a running scan's progress
    uint64_t last_draw_ms_ = 0;
    uint64_t redraws_ = 0;
    bool colours_ = false;
    std::unordered_map<HWND, ListScroll> lists_;
    std::optional<HelpShown> help_;
    HWND menu_frame_ = 0;  // the frame whose system menu is open, or 0
    int menu_choice_ = 0;
    std::pair<int, int> cursor_at_{-1, -1};  // the focused control's cursor cell (row, col)
    bool input_gone_ = false;          // standard input hung up; only the wake pipe is waited on
    std::FILE* held_error_ = nullptr;  // standard error while the screen is taken
    int saved_error_fd_ = -1;
    ULONG box_serial_ = 0;  // the message box whose button box_answer_ has the focus
    USHORT box_answer_ = 0;
};

}  // namespace termview
