// SPDX-License-Identifier: MIT
// Drawing the model on the curses screen: the frames with their controls, then the open message
// box, the system menu and the help window over them (see terminal_view.h). Everything is drawn
// again into curses' screen each time; curses sends the terminal only the cells that changed.
//
// Threads: main thread only.

#include <algorithm>
#include <cstring>

#include "platform/terminal/bottom_line.h"
#include "platform/terminal/smallest_screen.h"
#include "platform/terminal/terminal_view.h"
#include "platform/window/message_box.h"
#include "platform/window/win_api.h"

// curses comes after the project's headers: it defines TRUE and FALSE as macros.
#include <curses.h>

namespace termview {
namespace {

// Whether the terminal has fewer columns or rows than needed.
bool smaller_than(ScreenSize needed) {
    return COLS < needed.cols || LINES < needed.rows;
}

// The colour pair of a control's foreground colour (PP_FOREGROUNDCOLOR) on the terminal's own
// background: the nearest of the six colours, or 0 for black, white and no colour.
short colour_pair(const winmodel::Window& w) {
    // The value is stored as raw bytes; one shorter than a ULONG is treated as no colour. It is
    // copied out with memcpy because the bytes needn't be aligned for a ULONG.
    const auto it = w.pres_params.find(PP_FOREGROUNDCOLOR);
    if (it == w.pres_params.end() || it->second.size() < sizeof(ULONG)) {
        return 0;
    }
    ULONG rgb = 0;
    std::memcpy(&rgb, it->second.data(), sizeof rgb);
    // Each channel counts as on only above 0x80. 0xFFFF00 sets red and green, 1 + 2 = 3, which is
    // yellow; 0x808080 sets none and gives 0. The sum is used as a pair number, so pair n has to
    // be set up with colour n.
    const short pair = static_cast<short>((((rgb >> 16) & 0xFF) > 0x80 ? COLOR_RED : 0) |
                                          (((rgb >> 8) & 0xFF) > 0x80 ? COLOR_GREEN : 0) |
                                          ((rgb & 0xFF) > 0x80 ? COLOR_BLUE : 0));
    return pair == 7 ? 0 : pair;
}

void fill(const CellRect& r, chtype c) {
    for (int row = r.row; row < r.row + r.rows; ++row) {
        mvhline(row, r.col, c, r.cols);
    }
}

void draw_box(const CellRect& r) {
    // Two opposite borders need two cells each way; a smaller rectangle draws nothing.
    if (r.cols < 2 || r.rows < 2) {
        return;
    }
    // Blanks the whole area first, so nothing of the frames below shows through. Whatever belongs
    // on the border or inside must therefore be drawn after draw_box.
    fill(r, ' ');
    mvhline_set(r.row, r.col + 1, WACS_HLINE, r.cols - 2);
    mvhline_set(r.row + r.rows - 1, r.col + 1, WACS_HLINE, r.cols - 2);
    mvvline_set(r.row + 1, r.col, WACS_VLINE, r.rows - 2);
    mvvline_set(r.row + 1, r.col + r.cols - 1, WACS_VLINE, r.rows - 2);
    mvadd_wch(r.row, r.col, WACS_ULCORNER);
    mvadd_wch(r.row, r.col + r.cols - 1, WACS_URCORNER);
    mvadd_wch(r.row + r.rows - 1, r.col, WACS_LLCORNER);
    mvadd_wch(r.row + r.rows - 1, r.col + r.cols - 1, WACS_LRCORNER);
}

// A title centred in the top border of r.
void draw_title(const CellRect& r, const std::wstring& title, unsigned attr) {
    const std::wstring shown = L" " + title + L" ";
    // Keeps 5 cells free on each side, so that the title can't cover the system menu mark in
    // columns 1 to 3. In a box of 40 columns a title of 5 cells is 7 with its spaces and starts at
    // column 16; a box of 10 columns or fewer shows no title.
    const int width = std::min(cell_width(shown), r.cols - 2 * (system_mark_cols + 2));
    if (width <= 0) {
        return;
    }
    put_text(r.row, r.col + (r.cols - width) / 2, width, shown, attr);
}

// One line of a list in cols cells, its first shift cells scrolled out on the left. A line cut
// on either side shows an ellipsis in its first or last cell, so a cut path never passes for a
// whole one.
void draw_list_line(int row, int col, int cols, const std::wstring& text, int shift,
                    unsigned attr) {
    if (cols <= 0) {
        return;
    }
    size_t from = 0;
    // shift counts cells, not characters, so a character two cells wide uses up two of them. If
    // the shift ends inside such a character, the whole character is skipped.
    for (int skipped = 0; from < text.size() && skipped < shift; ++from) {
        skipped += cell_width(text.substr(from, 1));
    }
    std::wstring shown = text.substr(from);
    const bool cut_left = from > 0;
    if (cut_left) {
        // The ellipsis takes the place of the first character left. "abcdefgh" with a shift of 2
        // becomes "…defgh". The min covers a line scrolled out entirely: substr(1) on an empty
        // string would throw, and the line shows just the ellipsis.
        shown = L"\u2026" + shown.substr(std::min<size_t>(1, shown.size()));
    }
    if (cell_width(shown) > cols) {
        size_t keep = 0;
        for (int used = 0; keep < shown.size(); ++keep) {
            const int width = cell_width(shown.substr(keep, 1));
            // The last cell is kept for the ellipsis. "…defgh" in 5 columns keeps "…def", 4 cells,
            // and becomes "…def…".
            if (used + width > cols - 1) {
                break;
            }
            used += width;
        }
        shown = shown.substr(0, keep) + L"\u2026";
    }
    put_text(row, col, cols, shown, attr);
}

// The buttons of a message box style, in the order they are shown.
std::vector<USHORT> box_buttons(ULONG style) {
    std::vector<USHORT> buttons;
    // The order of this list is the order on the screen, and Tab and the arrow keys in
    // on_message_box_key walk through it by index.
    for (USHORT answer : {MBID_OK, MBID_ABORT, MBID_RETRY, MBID_IGNORE, MBID_YES, MBID_NO,
                          MBID_CANCEL, MBID_ENTER}) {
        if (winmodel::is_button_of(style, answer)) {
            buttons.push_back(answer);
        }
    }
    return buttons;
}

}  // namespace

// The first letter of each label is also its key in on_message_box_key, so the labels that can
// appear in one box need different first letters.
std::wstring box_button_text(USHORT answer) {
    switch (answer) {
        case MBID_OK:
            return L"OK";
        case MBID_ABORT:
            return L"Abort";
        case MBID_RETRY:
            return L"Retry";
        case MBID_IGNORE:
            return L"Ignore";
        case MBID_YES:
            return L"Yes";
        case MBID_NO:
            return L"No";
        case MBID_CANCEL:
            return L"Cancel";
        default:
            return L"Enter";
    }
}

// Lets the key handling use the same list as the drawing, so the highlight moves in the order
// seen.
std::vector<USHORT> message_box_buttons(ULONG style) {
    return box_buttons(style);
}

// Computes everything anew on each call from the model and the current COLS and LINES, so drawing,
// list keys and mouse clicks work from the same geometry without a stored copy that could go
// stale.
std::vector<FrameLayout> TerminalView::lay_out_screen() const {
    std::vector<FrameLayout> layouts;
    for (const winmodel::Window* frame : shown_frames()) {
        // The owner's layout must already be in layouts, which holds because shown_frames gives
        // owners before their dialogs. If it isn't found, lay_out_frame gets null.
        const HWND owner = winmodel::frame_of(frame->owner);
        const auto it = std::find_if(layouts.begin(), layouts.end(),
                                     [owner](const FrameLayout& l) { return l.frame == owner; });
        // The pointer into layouts is used only inside lay_out_frame, which returns by value, so
        // push_back may move the elements afterwards.
        layouts.push_back(lay_out_frame(*frame, COLS, LINES, it == layouts.end() ? nullptr : &*it));
    }
    return layouts;
}

HWND TerminalView::active_dialog() const {
    const winmodel::Model* m = winmodel::model();
    if (m == nullptr) {
        return 0;
    }
    // The search runs from the newest modal dialog back, so a nested one comes before the one that
    // opened it, and hidden ones are passed over. With no visible modal dialog the newest shown
    // frame is active; 0 means that no frame is shown.
    for (auto it = m->modal_dialogs.rbegin(); it != m->modal_dialogs.rend(); ++it) {
        if (WinIsWindowVisible(*it)) {
            return *it;
        }
    }
    const std::vector<const winmodel::Window*> frames = shown_frames();
    return frames.empty() ? 0 : frames.back()->handle;
}

// Gives the view's scroll state of a list, brought up to date with the model; a list seen for the
// first time gets a new entry. Items may have come or gone since the last call, so code that uses
// cursor or first should get them through here.
ListScroll& TerminalView::scroll_of(const winmodel::Window& list, int rows) {
    const auto* state = std::get_if<winmodel::ListBoxState>(&list.state);
    ListScroll& s = lists_[list.handle];
    if (state == nullptr) {
        return s;
    }
    const LONG count = static_cast<LONG>(state->list.texts.size());
    // The view scrolls on its own, apart from the model's top. Only when the model's top differs
    // from the value last seen has the program moved the list, and then the view follows.
    // Comparing with first instead would undo the user's scrolling on every call.
    if (state->list.top != s.seen_top) {
        s.seen_top = state->list.top;
        s.first = state->list.top;
        if (s.cursor < s.first) {
            s.cursor = s.first;
        }
    }
    if (count == 0) {
        s.shift = 0;  // emptied, as at the start of a scan: its new lines start at their left
    }
    s.cursor = std::clamp<LONG>(s.cursor, 0, std::max<LONG>(count - 1, 0));
    // Keeps the last page full: 50 items in 10 rows allow first up to 40, and a list shorter than
    // its rows stays at 0.
    s.first = std::clamp<LONG>(s.first, 0, std::max<LONG>(count - std::max(rows, 1), 0));
    return s;
}

void TerminalView::draw() {
    if (screen_ == nullptr) {
        return;
    }
    // erase blanks only curses' own copy of the screen. clear would also make the next refresh
    // repaint the whole terminal.
    erase();
    // Row -1 stands for no cursor. Drawing a focused list, check box or entry field fills in the
    // place, so the reset must come before the windows are drawn.
    cursor_at_ = {-1, -1};
    scanning_ = false;
    const winmodel::Model* m = winmodel::model();
    if (const ScreenSize needed = smallest_screen(); smaller_than(needed)) {
        draw_too_small(needed);
    } else {
        draw_windows();
    }
    // A layer over the windows would have the cursor shining through at a place that no longer
    // takes the keys, so it is hidden.
    const bool show_cursor = cursor_at_.first >= 0 && !help_ && menu_frame_ == 0 &&
                             (m == nullptr || m->open_boxes.empty());
    curs_set(show_cursor ? 1 : 0);
    if (show_cursor) {
        // Comes after all the drawing, because each curses output call moves the position, and
        // refresh leaves the terminal's cursor at the last one.
        move(cursor_at_.first, cursor_at_.second);
    }
    refresh();
    dirty_ = false;
    typed_since_draw_ = false;
    // Taken from the steady clock, so it can be compared only with other steady clock times, and
    // setting the system time doesn't disturb it.
    last_draw_ms_ = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    ++redraws_;
}

void TerminalView::draw_windows() {
    const HWND active = active_dialog();
    const winmodel::Model* m = winmodel::model();
    // The frames come oldest first, so a dialog is painted over its owner. The layers after the
    // loop rely on the same rule: the later one covers the earlier, with help on top.
    for (const FrameLayout& layout : lay_out_screen()) {
        if (const winmodel::Window* frame = winmodel::find_window(layout.frame)) {
            draw_frame(layout, *frame, layout.frame == active);
        }
    }
    if (m != nullptr && !m->open_boxes.empty()) {
        draw_message_box();
    }
    if (menu_frame_ != 0) {
        draw_menu();
    }
    if (help_) {
        draw_help();
    }
}

bool TerminalView::too_small() const {
    // False while there is no screen, because COLS and LINES mean nothing before curses has
    // started.
    return screen_ != nullptr && smaller_than(smallest_screen());
}

// The notice alone, its lines centred on the screen; nothing else is drawn, and the cursor is
// hidden.
void TerminalView::draw_too_small(ScreenSize needed) {
    const std::vector<std::wstring> lines =
        wrap_text(too_small_notice(program_name_, needed, COLS, LINES), std::max(1, COLS - 2));
    // 4 lines on a terminal of 24 rows start at row 10. If there are more lines than rows, the
    // notice starts at row 0 and the loop drops the rest.
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
        const int width = std::min(cell_width(lines[i]), COLS);
        put_text(top + static_cast<int>(i), (COLS - width) / 2, COLS, lines[i], A_BOLD);
    }
}

// The main window's bottom line in its lower border, from the third cell to the third last.
void TerminalView::draw_bottom_line(const FrameLayout& layout) {
    const BottomLine line = bottom_line(layout.frame);
    // Only ever switched on here; draw() sets it back to false before each pass.
    scanning_ = scanning_ || line.scanning;
    // Two cells at each end stay free, so the corners and a bit of the border line remain visible.
    const int cols = layout.outer.cols - 4;
    if (line.text.empty() || cols < 3) {
        return;
    }
    const std::wstring shown = L" " + line.text + L" ";
    // Drawn as a list line with no shift, so a text too long for the border ends in an ellipsis.
    draw_list_line(layout.outer.row + layout.outer.rows - 1, layout.outer.col + 2,
                   std::min(cols, cell_width(shown)), shown, 0, 0);
}

void TerminalView::draw_frame(const FrameLayout& layout, const winmodel::Window& frame,
                              bool active) {
    // std::get throws if the window isn't a frame, so only windows from shown_frames may be passed
    // here.
    const auto& state = std::get<winmodel::FrameState>(frame.state);
    draw_box(layout.outer);
    if (state.frame_flags & FCF_SYSMENU) {
        put_text(layout.outer.row, layout.outer.col + system_mark_col, system_mark_cols, L"[-]",
                 active ? A_BOLD : 0);
    }
    draw_title(layout.outer, cell_text(frame.text), active ? A_BOLD | A_REVERSE : A_BOLD);
    if (state.frame_flags & FCF_TASKLIST) {
        draw_bottom_line(layout);
    }
    // A minimized frame keeps its border, mark and title but shows no controls, and so doesn't set
    // the cursor's place either.
    if (state.minimized) {
        const std::wstring note = L"Minimized: Alt+Space for the menu";
        put_text(layout.client.row, layout.client.col, layout.client.cols, note, A_DIM);
        return;
    }
    const winmodel::Model* m = winmodel::model();
    // An inactive frame gets 0 here, so none of its controls is drawn as focused, even if the
    // model's focus is still on one of them.
    const HWND focus = m != nullptr && active ? m->focus : 0;
    for (const PlacedControl& placed : layout.controls) {
        if (const winmodel::Window* w = winmodel::find_window(placed.handle)) {
            CellRect at = placed.cells;
            // Clipped to the client, so a frame larger than the terminal draws what fits.
            at.cols =
                std::max(0, std::min(at.cols, layout.client.col + layout.client.cols - at.col));
            // A client that starts at row 1 with 22 rows ends before row 23, so a control at row
            // 20 with 6 rows keeps 3. One that lies wholly outside gets 0, and draw_control leaves
            // it out.
            at.rows =
                std::max(0, std::min(at.rows, layout.client.row + layout.client.rows - at.row));
            draw_control(*w, at, placed.handle == focus);
        }
    }
}

void TerminalView::draw_control(const winmodel::Window& w, const CellRect& at, bool focused) {
    if (at.cols <= 0 || at.rows <= 0) {
        return;
    }
    const unsigned disabled = (w.style & WS_DISABLED) ? A_DIM : 0;
    switch (w.kind()) {
        case winmodel::WindowKind::ListBox:
            draw_list(w, at, focused);
            return;
        case winmodel::WindowKind::Button: {
            const ShownText label = shown_control_text(w.text);
            if ((w.style & BS_KIND_MASK) == BS_AUTOCHECKBOX ||
                (w.style & BS_KIND_MASK) == BS_CHECKBOX) {
                const bool checked = std::get<winmodel::ButtonState>(w.state).checked != 0;
                const std::wstring text = std::wstring(checked ? L"[x] " : L"[ ] ") + label.text;
                // The mnemonic is a position in the label, and the box in front is 4 characters
                // long, so it moves by 4. A negative value means none and must stay negative.
                put_text(at.row, at.col, at.cols, text, disabled | (focused ? A_REVERSE : 0),
                         label.mnemonic < 0 ? -1 : label.mnemonic + 4);
                if (focused) {
                    // Puts the cursor between the brackets, on the mark that Space changes.
                    cursor_at_ = {at.row, at.col + 1};
                }
                return;
            }
            std::wstring text = L"[ " + label.text + L" ]";
            int underline = label.mnemonic < 0 ? -1 : label.mnemonic + 2;
            // Gives up the inner spaces before any of the label is cut: "[ OK ]" needs 6 cells,
            // "[OK]" only 4. The underline then moves by 1 instead of 2.
            if (cell_width(text) > at.cols) {
                text = L"[" + label.text + L"]";
                underline = label.mnemonic < 0 ? -1 : label.mnemonic + 1;
            }
            const int width = std::min(cell_width(text), at.cols);
            const unsigned attr =
                disabled | (focused ? A_REVERSE : 0) | ((w.style & BS_DEFAULT) ? A_BOLD : 0);
            put_text(at.row, at.col + (at.cols - width) / 2, at.cols, text, attr, underline);
            return;
        }
        case winmodel::WindowKind::EntryField:
        case winmodel::WindowKind::ComboBox: {
            const bool combo = w.kind() == winmodel::WindowKind::ComboBox;
            // The last cell of a combo box is kept for its arrow.
            const int cols = combo ? at.cols - 1 : at.cols;
            mvhline(at.row, at.col, ' ' | A_UNDERLINE | disabled, cols);
            const std::wstring text = cell_text(w.text);
            // The end of a long text stays in view, as the entry scrolls with typing.
            size_t from = 0;
            // One cell is left free for the cursor after the text. With 10 columns and 14
            // characters of one cell each, from stops at 5: 9 characters are shown and the cursor
            // stands in the tenth cell.
            while (from < text.size() && cell_width(text.substr(from)) > cols - 1) {
                ++from;
            }
            const int used = put_text(at.row, at.col, cols, text.substr(from),
                                      A_UNDERLINE | disabled | (focused ? A_BOLD : 0));
            if (combo) {
                mvaddch(at.row, at.col + cols, ACS_DARROW | disabled);
            }
            if (focused) {
                cursor_at_ = {at.row, at.col + std::min(used, cols - 1)};
            }
            return;
        }
        case winmodel::WindowKind::Static: {
            const ULONG kind = w.style & SS_KIND_MASK;
            if (kind == SS_FGNDRECT) {
                // A filled rectangle serves as a separator line, and its longer side gives the
                // direction; a square one becomes vertical.
                if (at.cols <= at.rows) {
                    mvvline_set(at.row, at.col, WACS_VLINE, at.rows);
                } else {
                    mvhline_set(at.row, at.col, WACS_HLINE, at.cols);
                }
                return;
            }
            if (kind != SS_TEXT) {
                return;
            }
            const ShownText text = shown_control_text(w.text);
            const int width = std::min(cell_width(text.text), at.cols);
            const int col = (w.style & DT_CENTER) ? at.col + (at.cols - width) / 2 : at.col;
            put_text(at.row, col, at.cols, text.text, disabled, text.mnemonic);
            return;
        }
        default:
            return;
    }
}

void TerminalView::draw_list(const winmodel::Window& w, const CellRect& at, bool focused) {
    const winmodel::ListItems& list = std::get<winmodel::ListBoxState>(w.state).list;
    // The reference is to the clamped state, so first isn't negative and the loop needs to check
    // only the upper end.
    const ListScroll& s = scroll_of(w, at.rows);
    const LONG count = static_cast<LONG>(list.texts.size());
    const short pair = colours_ ? colour_pair(w) : 0;
    const int text_cols = std::max(0, at.cols - 2);
    for (int i = 0; i < at.rows; ++i) {
        const LONG index = s.first + i;
        if (index >= count) {
            break;
        }
        const bool cursor = focused && index == s.cursor;
        unsigned attr = COLOR_PAIR(pair);
        // selected runs parallel to texts, with one entry for each item, so the same index serves
        // both.
        if (list.selected[static_cast<size_t>(index)]) {
            attr |= A_REVERSE;
        }
        if (cursor) {
            attr |= A_BOLD;
            // The mark has a column of its own to the left of the text, so the cursor can be told
            // from the selection, which is shown in reverse.
            mvaddch(at.row + i, at.col, '>' | A_BOLD);
        }
        draw_list_line(at.row + i, at.col + 1, text_cols,
                       cell_text(list.texts[static_cast<size_t>(index)]), s.shift, attr);
    }
    // The scroll bar: a track with a mark at the place of the rows shown.
    const int bar = at.col + at.cols - 1;
    mvvline_set(at.row, bar, WACS_VLINE, at.rows);
    if (count > at.rows && at.rows > 0) {
        const LONG span = count - at.rows;
        // With 100 items in 11 rows span is 89: first 0 gives row 0 and first 89 gives 89 * 10 /
        // 89 = 10, the last row. span is at least 1 because of the test above, and the wider type
        // keeps the product from overflowing.
        const int mark = static_cast<int>(static_cast<int64_t>(s.first) * (at.rows - 1) / span);
        mvadd_wch(at.row + mark, bar, WACS_CKBOARD);
    }
    if (focused) {
        cursor_at_ = {at.row + static_cast<int>(std::max<LONG>(0, s.cursor - s.first)), at.col};
    }
}

CellRect TerminalView::message_box_rect(const winmodel::MessageBoxRequest& box) const {
    // On 80 columns this is 64, so the text wraps at 60 cells: a border and a space on each side
    // take the other 4.
    const int width = std::clamp(COLS - 4, 20, 64);
    const std::vector<std::wstring> lines = wrap_text(cell_text(box.text, true), width - 4);
    int buttons_width = 0;
    for (USHORT answer : box_buttons(box.style)) {
        // Each button takes its label and 5 cells more: "[ " and " ]" around it and a gap after
        // it. OK and Cancel need 7 + 11 = 18.
        buttons_width += cell_width(box_button_text(answer)) + 5;
    }
    int cols = std::max(cell_width(cell_text(box.caption)) + 6, buttons_width + 2);
    for (const std::wstring& line : lines) {
        cols = std::max(cols, cell_width(line) + 4);
    }
    cols = std::min(cols, std::max(COLS, 10));
    // The 4 rows beyond the text are the two borders, an empty row and the row of buttons.
    const int rows = static_cast<int>(lines.size()) + 4;
    // The whole screen is the fallback, used when the box's owner has no frame in the layout.
    CellRect over{0, 0, COLS, LINES};
    for (const FrameLayout& layout : lay_out_screen()) {
        if (layout.frame == winmodel::frame_of(box.owner)) {
            over = layout.outer;
        }
    }
    return centred_over(over, cols, rows, COLS, LINES);
}

void TerminalView::draw_message_box() {
    // The caller must have checked that a box is open; back() on an empty list is undefined.
    const winmodel::MessageBoxRequest& box = winmodel::model()->open_boxes.back();
    if (box_serial_ != box.serial || box_answer_ == 0) {
        box_serial_ = box.serial;
        box_answer_ = winmodel::default_button(box.style);
    }
    const CellRect r = message_box_rect(box);
    draw_box(r);
    draw_title(r, cell_text(box.caption), A_BOLD | A_REVERSE);
    const std::vector<std::wstring> lines = wrap_text(cell_text(box.text, true), r.cols - 4);
    // The rectangle is kept on the screen, so it may have fewer rows than the text needs. The
    // lines stop before the empty row and the buttons, which stay visible.
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) < r.rows - 4; ++i) {
        put_text(r.row + 1 + static_cast<int>(i), r.col + 2, r.cols - 4, lines[i], 0);
    }
    const std::vector<USHORT> buttons = box_buttons(box.style);
    int width = 0;
    for (USHORT answer : buttons) {
        width += cell_width(box_button_text(answer)) + 5;
    }
    // width includes the gap after the last button, which isn't visible; the added 1 takes it out
    // again. For 18 in a box of 30 this gives (30 - 18 + 1) / 2 = 6: 17 visible cells with 6
    // before them and 7 after.
    int col = r.col + std::max(1, (r.cols - width + 1) / 2);
    for (USHORT answer : buttons) {
        const std::wstring text = L"[ " + box_button_text(answer) + L" ]";
        put_text(r.row + r.rows - 2, col, r.col + r.cols - 1 - col, text,
                 answer == box_answer_ ? A_REVERSE | A_BOLD : 0, 2);
        col += cell_width(text) + 1;
    }
}

void TerminalView::draw_menu() {
    const std::vector<const winmodel::MenuEntry*> entries = menu_entries();
    const FrameLayout* frame = nullptr;
    // frame will point into this vector, so it must be a named variable that lives to the end of
    // the method.
    const std::vector<FrameLayout> layouts = lay_out_screen();
    for (const FrameLayout& layout : layouts) {
        if (layout.frame == menu_frame_) {
            frame = &layout;
        }
    }
    if (frame == nullptr || entries.empty()) {
        return;
    }
    int cols = 10;
    for (const winmodel::MenuEntry* entry : entries) {
        // The 4 cells beyond the text are a border and a space on each side.
        cols = std::max(cols, cell_width(shown_control_text(entry->text).text) + 4);
    }
    CellRect r{frame->outer.col + system_mark_col, frame->outer.row + 1, cols,
               static_cast<int>(entries.size()) + 2};
    // Centring the rectangle over itself leaves it in place; the call is made for its other
    // effect, which is to keep the menu on the screen.
    r = centred_over(r, r.cols, r.rows, COLS, LINES);
    draw_box(r);
    for (size_t i = 0; i < entries.size(); ++i) {
        const ShownText text = shown_control_text(entries[i]->text);
        const int row = r.row + 1 + static_cast<int>(i);
        const unsigned attr = static_cast<int>(i) == menu_choice_ ? A_REVERSE : 0;
        // Fills the row between the borders first, so the highlight spans the whole width and not
        // just the text.
        mvhline(row, r.col + 1, ' ' | attr, r.cols - 2);
        put_text(row, r.col + 2, r.cols - 3, text.text, attr, text.mnemonic);
    }
}

void TerminalView::draw_help() {
    // The margins shrink with the terminal: 2 columns from 20 columns up, 1 from 10, none below; 1
    // row from 10 rows up, none below.
    const CellRect r{std::min(2, COLS / 10), std::min(1, LINES / 10),
                     COLS - 2 * std::min(2, COLS / 10), LINES - 2 * std::min(1, LINES / 10)};
    if (r.cols < 4 || r.rows < 4) {
        return;
    }
    draw_box(r);
    draw_title(r, help_->window_title, A_BOLD | A_REVERSE);
    put_text(r.row + 1, r.col + 2, r.cols - 4, help_->panel_title, A_BOLD);
    const std::vector<std::wstring> lines = wrap_text(help_->text, r.cols - 4);
    const int rows = r.rows - 4;
    // The only place where the scroll position is limited, and the result is stored: 50 lines in
    // 19 rows stop at 31. Without storing it, extra presses of Down at the end would have to be
    // undone before Up had any effect.
    help_->first_line =
        std::clamp(help_->first_line, 0, std::max(0, static_cast<int>(lines.size()) - rows));
    for (int i = 0; i < rows && help_->first_line + i < static_cast<int>(lines.size()); ++i) {
        // The text starts at the fourth row of the box, below the border, the panel title and an
        // empty row.
        put_text(r.row + 3 + i, r.col + 2, r.cols - 4,
                 lines[static_cast<size_t>(help_->first_line + i)], 0);
    }
    const std::wstring keys = L" Esc: close  Up/Down, PgUp/PgDn: scroll ";
    put_text(r.row + r.rows - 1, r.col + 2, r.cols - 4, keys, A_DIM);
}

}  // namespace termview
