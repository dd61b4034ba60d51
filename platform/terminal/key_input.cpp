// SPDX-License-Identifier: MIT
// The keys and the mouse of the terminal view, turned into the model's input operations (see
// terminal_view.h): Tab and Shift+Tab move the focus in screen order, Alt+letter (or Esc and the
// letter within 100 ms) presses the control of that mnemonic, Esc alone is the dialog's Esc,
// Enter the focused or default push button (on a list, the list's Enter), Space the focused button
// or check box or the list item under the cursor, F1 help, Alt+Space the system menu; lists take
// the arrows (Left and Right scroll them sideways), PgUp/PgDn, Home and End; entry fields take what
// is typed.
//
// Threads: main thread only.

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/terminal/terminal_view.h"
#include "platform/window/input.h"
#include "platform/window/message_box.h"
#include "platform/window/tab_order.h"
#include "platform/window/win_api.h"

// curses comes after the project's headers: it defines TRUE and FALSE as macros.
#include <curses.h>

namespace termview {
namespace {

// get_wch delivers Esc as a character with the kind OK, not as a KEY_ code, so on_key looks for it
// in the switch for characters.
constexpr int escape_key = 27;

bool is_push_button(const winmodel::Window& w) {
    // The button kinds are values under BS_KIND_MASK, not single bits, so the masked style is
    // compared as a whole. BS_DEFAULT is a separate flag; press_enter tests it on its own.
    return w.kind() == winmodel::WindowKind::Button && (w.style & BS_KIND_MASK) == BS_PUSHBUTTON;
}

// Converts through the C locale, so the bytes are UTF-8 only when the locale's encoding is UTF-8.
// A character the locale can't express gives an empty string, and on_entry_key then sends the old
// text unchanged.
std::string utf8_of(wchar_t c) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(bytes, c, &state);
    return n == static_cast<size_t>(-1) ? std::string() : std::string(bytes, n);
}

// The text without its last UTF-8 character.
std::string without_last_character(std::string text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the form 10xxxxxx, so popping goes on until a byte of another
        // form, the first of the character, is gone. "aé" is 61 C3 A9: A9 goes, then C3 goes and
        // ends the loop, leaving "a". Empty text stays empty.
        if ((byte & 0xC0) != 0x80) {
            break;
        }
    }
    return text;
}

// The result points into layouts, so the caller must keep that vector alive and unchanged while
// using it. Null means the frame isn't among the frames laid out, for example because handle 0 was
// passed.
const FrameLayout* layout_of(const std::vector<FrameLayout>& layouts, HWND frame) {
    for (const FrameLayout& layout : layouts) {
        if (layout.frame == frame) {
            return &layout;
        }
    }
    return nullptr;
}

bool inside(const CellRect& r, int row, int col) {
    // The far edges are exclusive: a rectangle at column 5 with 3 columns holds columns 5, 6 and
    // 7, not 8.
    return row >= r.row && row < r.row + r.rows && col >= r.col && col < r.col + r.cols;
}

}  // namespace

// Reads one key and passes it to on_key. The result says whether a key was read, not whether it
// had an effect, so a caller can repeat the call until it gives false.
bool TerminalView::deliver_input() {
    // On a terminal too small for the windows the keys stay unread until it has grown.
    if (screen_ == nullptr || too_small()) {
        return false;
    }
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) {
        return false;
    }
    // Set before the key is handled, whatever on_key returns, because many keys change only the
    // view's own state (scrolling, the menu choice, the help position). draw() clears both flags.
    dirty_ = true;
    typed_since_draw_ = true;
    bool alt = false;
    bool is_char = kind == OK;
    if (is_char && key == escape_key) {
        // A letter that came with the Esc (within the escape delay) makes it Alt+letter.
        wint_t next = 0;
        const int next_kind = get_wch(&next);
        if (next_kind == OK && next != escape_key) {
            alt = true;
            key = next;
        } else if (next_kind == KEY_CODE_YES) {
            // A function key right after the Esc isn't an Alt combination. The Esc is handled
            // first and in full, then the function key goes through the common call below, so
            // neither is lost and their order is kept.
            on_key(escape_key, true, false);
            key = next;
            is_char = false;
        }
    }
    on_key(static_cast<int>(key), is_char, alt);
    return true;
}

// The layers are asked from the top down: help, system menu, message box, then the active dialog.
// This is the reverse of the order in which draw_windows paints them, so the keys go to what the
// user sees on top. Each open layer returns its own result, so a key it doesn't know never falls
// through to the windows below.
bool TerminalView::on_key(int key, bool is_char, bool alt) {
    if (help_) {
        return on_help_key(key);
    }
    if (menu_frame_ != 0) {
        return on_menu_key(key, is_char);
    }
    const winmodel::Model* m = winmodel::model();
    if (m == nullptr) {
        return false;
    }
    if (!m->open_boxes.empty()) {
        return on_message_box_key(key, is_char);
    }
    const HWND dialog = active_dialog();
    // Alt combinations end here whether or not a control has the letter; otherwise an unmatched
    // Alt+x would be typed as an x into a focused entry field.
    if (alt) {
        if (key == ' ') {
            open_menu();
            return true;
        }
        return press_mnemonic(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key))));
    }
    // KEY_ codes and characters share one range of numbers: in ncurses KEY_UP is 259, which is
    // also the code of a letter. The kind must therefore be known before the value is compared,
    // hence two switches.
    if (!is_char) {
        switch (key) {
            case KEY_F(1):
                return winmodel::press_help_key(dialog);
            case KEY_BTAB:
                return move_focus(false);
            case KEY_MOUSE:
                return on_mouse();
            case KEY_ENTER:
                return press_enter();
            default:
                break;
        }
    } else {
        switch (key) {
            case '\t':
                return move_focus(true);
            case escape_key:
                return winmodel::press_escape(dialog);
            case '\r':
            case '\n':
                return press_enter();
            default:
                break;
        }
    }
    const winmodel::Window* focus = winmodel::find_window(m->focus);
    // The focus may still be in a frame behind the active dialog. Its controls must not take keys
    // then, so the key is dropped.
    if (focus == nullptr || winmodel::frame_of(focus->handle) != dialog) {
        return false;
    }
    switch (focus->kind()) {
        case winmodel::WindowKind::ListBox:
            // on_list_key has no is_char parameter; the sign carries it. Characters stay positive
            // and KEY_ codes are negated, so a typed letter can't pass for an arrow key.
            return on_list_key(*focus, is_char ? key : -key);
        case winmodel::WindowKind::EntryField:
        case winmodel::WindowKind::ComboBox:
            return on_entry_key(*focus, key, is_char);
        case winmodel::WindowKind::Button:
            return is_char && key == ' ' && winmodel::click_button(focus->handle);
        default:
            return false;
    }
}

// The model's reading order, the one every view moves the focus in.
bool TerminalView::move_focus(bool forward) {
    const HWND dialog = active_dialog();
    const HWND next = winmodel::next_tab_stop(dialog, WinQueryFocus(HWND_DESKTOP), forward);
    // A result of 0 from next_tab_stop means there is nowhere to go, and the focus then stays
    // where it is.
    return next != 0 && WinSetFocus(HWND_DESKTOP, next) != 0;
}

// letter must be lower case already, as on_key makes it before the call. The children are tried in
// their stored order and the first match that accepts input wins, so a later control with the same
// mnemonic is reached only while the earlier one can't take input.
bool TerminalView::press_mnemonic(wchar_t letter) {
    const winmodel::Window* dialog = winmodel::find_window(active_dialog());
    if (dialog == nullptr || letter == 0) {
        return false;
    }
    for (HWND child : dialog->children) {
        const winmodel::Window* w = winmodel::find_window(child);
        if (w == nullptr || mnemonic_of(w->text) != letter || !winmodel::accepts_input(child)) {
            continue;
        }
        WinSetFocus(HWND_DESKTOP, child);
        // A button is pressed at once; for other kinds getting the focus is the whole effect.
        return w->kind() == winmodel::WindowKind::Button ? winmodel::click_button(child) : true;
    }
    return false;
}

// Tries three things in turn: the focused push button, the focused list, and the default push
// button of the active dialog. A focused check box isn't a push button, so Enter on it goes to the
// default button.
bool TerminalView::press_enter() {
    const winmodel::Window* focus = winmodel::find_window(WinQueryFocus(HWND_DESKTOP));
    const HWND dialog = active_dialog();
    if (focus != nullptr && is_push_button(*focus) && winmodel::frame_of(focus->handle) == dialog) {
        return winmodel::click_button(focus->handle);
    }
    // A list tells its owner of Enter; it is a person's choice of what the list stands for.
    if (focus != nullptr && focus->kind() == winmodel::WindowKind::ListBox &&
        winmodel::frame_of(focus->handle) == dialog && winmodel::enter_list(focus->handle)) {
        return true;
    }
    const winmodel::Window* frame = winmodel::find_window(dialog);
    if (frame == nullptr) {
        return false;
    }
    for (HWND child : frame->children) {
        const winmodel::Window* w = winmodel::find_window(child);
        if (w != nullptr && is_push_button(*w) && (w->style & BS_DEFAULT)) {
            return winmodel::click_button(child);
        }
    }
    return false;
}

bool TerminalView::on_list_key(const winmodel::Window& list, int key) {
    const auto& items = std::get<winmodel::ListBoxState>(list.state).list;
    const LONG count = static_cast<LONG>(items.texts.size());
    // scroll_of leaves the cursor at 0 for an empty list, where there is no item 0, so this return
    // has to come before anything is read by cursor.
    if (count == 0) {
        return false;
    }
    // Paging and scrolling need the size of the list as laid out on the screen now. The starting
    // values of 1 serve when the list isn't in any shown layout.
    int rows = 1;
    int text_cols = 1;
    for (const FrameLayout& layout : lay_out_screen()) {
        for (const PlacedControl& placed : layout.controls) {
            if (placed.handle == list.handle) {
                rows = std::max(1, placed.cells.rows);
                // Two columns aren't text: the cursor mark on the left and the scroll bar on the
                // right. draw_list subtracts the same two, and both places must agree or the
                // sideways limit is wrong.
                text_cols = std::max(1, placed.cells.cols - 2);
            }
        }
    }
    ListScroll& s = scroll_of(list, rows);
    if (key == ' ') {
        const bool selected = items.selected[static_cast<size_t>(s.cursor)];
        // In a list with multiple selection Space toggles the item; in a single selection list it
        // can only select, never clear.
        return winmodel::select_list_item(list.handle, s.cursor, items.multiple ? !selected : true);
    }
    if (-key == KEY_LEFT || -key == KEY_RIGHT) {
        // Sideways by a quarter of the list's width, as far as the end of the longest line shown
        // (and one cell more, for the ellipsis on the left).
        int longest = 0;
        // Only the rows in view are measured, so the limit for scrolling sideways depends on what
        // is shown at the moment.
        for (LONG i = s.first; i < std::min<LONG>(count, s.first + rows); ++i) {
            longest = std::max(longest, cell_width(cell_text(items.texts[static_cast<size_t>(i)])));
        }
        const int step = std::max(1, text_cols / 4);
        // With 78 text columns the step is 19, and a longest line of 100 cells allows a shift of
        // up to 24. When the lines in view all fit, most is 0 and either key brings the shift back
        // to 0.
        const int most = longest > text_cols ? longest - text_cols + 2 : 0;
        s.shift = std::clamp(s.shift + (-key == KEY_RIGHT ? step : -step), 0, most);
        return true;
    }
    LONG cursor = s.cursor;
    switch (-key) {
        case KEY_UP:
            --cursor;
            break;
        case KEY_DOWN:
            ++cursor;
            break;
        case KEY_PPAGE:
            cursor -= rows;
            break;
        case KEY_NPAGE:
            cursor += rows;
            break;
        case KEY_HOME:
            cursor = 0;
            break;
        case KEY_END:
            cursor = count - 1;
            break;
        default:
            return false;
    }
    // The moves above may overshoot in either direction, and this is where they are brought back:
    // Page Up with 10 rows from item 4 gives -6, which becomes 0.
    s.cursor = std::clamp<LONG>(cursor, 0, count - 1);
    // Scrolls by the least that brings the cursor into view. With 10 rows from item 0 on, moving
    // to item 10 makes first 1, so the cursor sits on the last row.
    if (s.cursor < s.first) {
        s.first = s.cursor;
    } else if (s.cursor >= s.first + rows) {
        s.first = s.cursor - rows + 1;
    }
    // In a single selection list the selection follows the cursor. With multiple selection the
    // arrows move only the cursor, and Space changes the selection.
    if (!items.multiple) {
        const HWND handle = list.handle;
        winmodel::select_list_item(handle, s.cursor, true);
    }
    return true;
}

bool TerminalView::on_entry_key(const winmodel::Window& entry, int key, bool is_char) {
    const HWND handle = entry.handle;
    if (!is_char) {
        if (entry.kind() == winmodel::WindowKind::ComboBox && (key == KEY_UP || key == KEY_DOWN)) {
            const auto& items = std::get<winmodel::ComboBoxState>(entry.state).list;
            const auto it = std::find(items.texts.begin(), items.texts.end(), entry.text);
            // Text that matches no item counts as the place before the first one, index -1: Down
            // then selects item 0, while Up gives -2 and is refused below. The ends don't wrap.
            LONG index = it == items.texts.end() ? -1 : static_cast<LONG>(it - items.texts.begin());
            index += key == KEY_DOWN ? 1 : -1;
            if (index < 0 || index >= static_cast<LONG>(items.texts.size())) {
                return false;
            }
            return winmodel::select_list_item(handle, index, true);
        }
        if (key == KEY_BACKSPACE) {
            return winmodel::type_text(handle, without_last_character(entry.text).c_str());
        }
        return false;
    }
    // Terminals differ in what Backspace sends: DEL (127) or BS (8) as a character, or
    // KEY_BACKSPACE, which is handled above.
    if (key == 127 || key == 8) {
        return winmodel::type_text(handle, without_last_character(entry.text).c_str());
    }
    if (key < 0x20 || !std::iswprint(static_cast<wint_t>(key))) {
        return false;
    }
    // type_text is given the whole new text, not the added character, so typing appends at the end
    // and there is no insertion point within the text.
    const std::string typed = entry.text + utf8_of(static_cast<wchar_t>(key));
    return winmodel::type_text(handle, typed.c_str());
}

bool TerminalView::on_message_box_key(int key, bool is_char) {
    // Boxes can be nested; the last one in open_boxes is the innermost, and draw_message_box shows
    // the same one.
    const winmodel::MessageBoxRequest box = winmodel::model()->open_boxes.back();
    const std::vector<USHORT> buttons = message_box_buttons(box.style);
    // A serial other than the remembered one means another box has come up, so the highlight
    // starts again at that box's default button. draw_message_box has the same step, so it doesn't
    // matter whether a key or a redraw comes first.
    if (box_serial_ != box.serial || box_answer_ == 0) {
        box_serial_ = box.serial;
        box_answer_ = winmodel::default_button(box.style);
    }
    auto at = std::find(buttons.begin(), buttons.end(), box_answer_);
    const size_t here = at == buttons.end() ? 0 : static_cast<size_t>(at - buttons.begin());
    if ((is_char && key == '\t') || (!is_char && key == KEY_RIGHT)) {
        box_answer_ = buttons[(here + 1) % buttons.size()];
        return true;
    }
    if (!is_char && (key == KEY_BTAB || key == KEY_LEFT)) {
        // The size is added before 1 is taken away because here is unsigned. With three buttons,
        // going left from 0 gives (0 + 3 - 1) % 3 = 2, the last one.
        box_answer_ = buttons[(here + buttons.size() - 1) % buttons.size()];
        return true;
    }
    if ((is_char && (key == '\r' || key == '\n' || key == ' ')) || (!is_char && key == KEY_ENTER)) {
        return winmodel::answer_message_box(box_answer_);
    }
    if (is_char && key == escape_key) {
        // Esc answers only a box that has a Cancel button; any other box stays open until one of
        // its buttons is chosen.
        return winmodel::is_button_of(box.style, MBID_CANCEL) &&
               winmodel::answer_message_box(MBID_CANCEL);
    }
    if (is_char) {
        const auto letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key)));
        for (USHORT answer : buttons) {
            // A box's letters are the first letters of the shown labels, the ones draw_message_box
            // passes to put_text as the mnemonic position.
            if (std::towlower(static_cast<wint_t>(box_button_text(answer)[0])) ==
                static_cast<wint_t>(letter)) {
                return winmodel::answer_message_box(answer);
            }
        }
    }
    return false;
}

bool TerminalView::on_help_key(int key) {
    switch (key) {
        case escape_key:
        case 'q':
        case '\r':
        case KEY_F(3):
            help_.reset();
            return true;
        case KEY_UP:
            // first_line may run past either end here, since the number of wrapped lines isn't
            // known. draw_help clamps it and stores the result.
            --help_->first_line;
            return true;
        case KEY_DOWN:
            ++help_->first_line;
            return true;
        case KEY_PPAGE:
            help_->first_line -= std::max(1, LINES - 6);
            // A page is the text area of draw_help: on 25 lines the window has 23 rows, 4 of them
            // not text, which leaves 19, the same as LINES - 6.
            return true;
        case KEY_NPAGE:
            help_->first_line += std::max(1, LINES - 6);
            return true;
        default:
            return false;
    }
}

// Flattens the pull-downs of the system menu into one list. draw_menu, on_menu_key and on_mouse
// all build it here, so an index means the same entry in each. The pointers lead into the model
// and hold only while its menus stay unchanged, so the list is made anew for each use.
std::vector<const winmodel::MenuEntry*> TerminalView::menu_entries() const {
    std::vector<const winmodel::MenuEntry*> entries;
    const auto* frame = winmodel::state_of<winmodel::FrameState>(menu_frame_);
    const auto* top =
        winmodel::state_of<winmodel::MenuState>(WinWindowFromID(menu_frame_, FID_SYSMENU));
    if (frame == nullptr || top == nullptr) {
        return entries;
    }
    for (const winmodel::MenuEntry& item : top->items) {
        const auto* pull_down = winmodel::state_of<winmodel::MenuState>(item.item.hwndSubMenu);
        if (pull_down == nullptr) {
            continue;
        }
        for (const winmodel::MenuEntry& entry : pull_down->items) {
            const bool text =
                (entry.item.afStyle & MIS_TEXT) && !(entry.item.afStyle & MIS_SUBMENU);
            // Restore is offered by the frame's state, not by the entry's attribute, and Move not
            // at all; the other entries are offered unless disabled.
            const bool offered = entry.item.id == SC_RESTORE ? frame->minimized
                                 : entry.item.id == SC_MOVE
                                     ? false
                                     : !(entry.item.afAttribute & MIA_DISABLED);
            if (text && offered) {
                entries.push_back(&entry);
            }
        }
    }
    return entries;
}

void TerminalView::open_menu() {
    const HWND dialog = active_dialog();
    const auto* frame = winmodel::state_of<winmodel::FrameState>(dialog);
    // A frame without a system menu leaves menu_frame_ at 0, which stands for no open menu
    // throughout the view.
    if (frame == nullptr || !(frame->frame_flags & FCF_SYSMENU)) {
        return;
    }
    menu_frame_ = dialog;
    menu_choice_ = 0;
}

bool TerminalView::on_menu_key(int key, bool is_char) {
    const std::vector<const winmodel::MenuEntry*> entries = menu_entries();
    const int count = static_cast<int>(entries.size());
    const HWND frame = menu_frame_;
    const auto choose = [&](int index) {
        // The menu is closed before the command runs, so whatever the command opens gets the next
        // keys. frame keeps the handle for the lookup below.
        menu_frame_ = 0;
        return index >= 0 && index < count &&
               winmodel::choose_menu_item(WinWindowFromID(frame, FID_SYSMENU),
                                          entries[static_cast<size_t>(index)]->item.id);
    };
    // With no entries there is nothing to move among; leaving here also keeps the modulo below
    // from dividing by zero.
    if (count == 0 || (is_char && key == escape_key)) {
        menu_frame_ = 0;
        return true;
    }
    if (!is_char && (key == KEY_UP || key == KEY_DOWN)) {
        // Up adds count - 1 instead of subtracting 1, so the value never gets negative: from entry
        // 0 of 5 it goes to (0 + 4) % 5 = 4.
        menu_choice_ = (menu_choice_ + (key == KEY_DOWN ? 1 : count - 1)) % count;
        return true;
    }
    if ((is_char && (key == '\r' || key == '\n' || key == ' ')) || (!is_char && key == KEY_ENTER)) {
        return choose(menu_choice_);
    }
    if (!is_char && key == KEY_MOUSE) {
        return on_mouse();
    }
    if (is_char) {
        const auto letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key)));
        for (int i = 0; i < count; ++i) {
            if (mnemonic_of(entries[static_cast<size_t>(i)]->text) == letter) {
                return choose(i);
            }
        }
    }
    return false;
}

bool TerminalView::on_mouse() {
    MEVENT event{};
    // KEY_MOUSE says only that an event is waiting; getmouse takes it off the curses queue and
    // gives its position and buttons.
    if (getmouse(&event) != OK) {
        return false;
    }
    const std::vector<FrameLayout> layouts = lay_out_screen();
    if (menu_frame_ != 0) {
        const FrameLayout* frame = layout_of(layouts, menu_frame_);
        // The menu's border is one row below the frame's top border and its first entry one row
        // further. With the frame at row 3, a click on row 5 is entry 0.
        const int index = frame == nullptr ? -1 : event.y - frame->outer.row - 2;
        if (index >= 0 && index < static_cast<int>(menu_entries().size())) {
            menu_choice_ = index;
            // Goes the way of Enter, so a click and a key run an entry through the same code.
            return on_menu_key('\r', true);
        }
        // A click that hits no entry closes the menu and does nothing else; it isn't passed on to
        // the control under it.
        menu_frame_ = 0;
        return true;
    }
    // Only the active dialog is searched, so clicks on the frames behind it have no effect.
    const FrameLayout* layout = layout_of(layouts, active_dialog());
    if (layout == nullptr) {
        return false;
    }
    if (event.y == layout->outer.row && event.x >= layout->outer.col + system_mark_col &&
        event.x < layout->outer.col + system_mark_col + system_mark_cols) {
        open_menu();
        return true;
    }
    for (const PlacedControl& placed : layout->controls) {
        if (!inside(placed.cells, event.y, event.x)) {
            continue;
        }
        const winmodel::Window* w = winmodel::find_window(placed.handle);
        if (w == nullptr || !winmodel::accepts_input(placed.handle)) {
            return false;
        }
        if (w->kind() == winmodel::WindowKind::ListBox) {
            ListScroll& s = scroll_of(*w, placed.cells.rows);
            if (event.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
                // The wheel moves the rows but neither the cursor nor the focus. first may leave
                // its range here; the next scroll_of call, at the latest when the list is drawn,
                // clamps it.
                s.first += (event.bstate & BUTTON4_PRESSED) ? -3 : 3;
                return true;
            }
            WinSetFocus(HWND_DESKTOP, placed.handle);
            // inside() has made sure that event.y isn't above the list, so index can't be negative
            // and only the upper end needs a test. A click below the last item gives the list the
            // focus and selects nothing.
            const LONG index = s.first + (event.y - placed.cells.row);
            const auto& items = std::get<winmodel::ListBoxState>(w->state).list;
            if (index >= static_cast<LONG>(items.texts.size())) {
                return true;
            }
            s.cursor = index;
            const bool selected = items.selected[static_cast<size_t>(index)];
            return winmodel::select_list_item(placed.handle, index,
                                              items.multiple ? !selected : true);
        }
        if (w->style & WS_TABSTOP) {
            WinSetFocus(HWND_DESKTOP, placed.handle);
        }
        return w->kind() == winmodel::WindowKind::Button ? winmodel::click_button(placed.handle)
                                                         : true;
    }
    return false;
}

}  // namespace termview
