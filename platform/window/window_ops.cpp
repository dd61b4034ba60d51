// SPDX-License-Identifier: MIT
// The window calls on the common fields of a window: destroy, lookup, text, enabled and shown
// state, presentation parameters, position and size, coordinate mapping, system values, focus.
//
// Threads: main thread only.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/window/controls.h"
#include "platform/window/model.h"
#include "platform/window/tab_order.h"
#include "platform/window/view.h"
#include "platform/window/win_api.h"

using namespace winmodel;

namespace {

// Turns window handles into records of the shared model, reads or edits their fields, and passes
// edits of text, style, position and presentation parameters to changed. A handle that names no
// window generally gives FALSE or 0. Showing and enabling go through one style-bit helper, and
// disabling then also moves the focus kept in the model. Coordinate mapping adds up positions
// along the parent chain to reach screen coordinates.
constexpr ULONG max_pres_param_size = 256;

// Marks the kinds whose text must be set through set_entry_text instead of being written to the
// text field directly.
bool is_entry(const Window& w) {
    return w.kind() == WindowKind::EntryField || w.kind() == WindowKind::ComboBox;
}

// The focus on a control just disabled moves on: to the next tab stop in reading order that is
// shown and enabled (whether or not its frame is on the screen yet, or a message box is open),
// else to the frame. Every view then shows the focus where the model has it.
void move_focus_from_disabled(HWND hwnd) {
    Model* m = model();
    if (m == nullptr || m->focus != hwnd) {
        return;
    }
    const HWND frame = frame_of(hwnd);
    const std::vector<HWND> stops = tab_order(frame);
    const auto at = std::find(stops.begin(), stops.end(), hwnd);
    const size_t from = at == stops.end() ? 0 : static_cast<size_t>(at - stops.begin());
    // The search wraps round: with three stops and the focus at index 2, it tries 0, 1 and then 2
    // itself, which is refused because it is already disabled. With no stops the loop never runs,
    // so the modulo never divides by zero.
    for (size_t step = 1; step <= stops.size(); ++step) {
        const Window* w = find_window(stops[(from + step) % stops.size()]);
        if (w != nullptr && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
            m->focus = w->handle;
            return;
        }
    }
    m->focus = frame;
}

// The result says whether the window exists, not whether the bit changed. Setting a bit to the
// value it already has succeeds without a Change::Style notice.
bool set_style_bit(HWND hwnd, ULONG bit, bool on) {
    Window* w = find_window(hwnd);
    if (w == nullptr) {
        return false;
    }
    const ULONG style = on ? (w->style | bit) : (w->style & ~bit);
    if (style != w->style) {
        w->style = style;
        changed(*w, Change::Style);
    }
    return true;
}

// The screen position of the window's origin; false for an unknown window. The desktop (and 0)
// is the screen itself.
bool origin_on_screen(HWND hwnd, POINTL& origin) {
    origin = {0, 0};
    if (hwnd == 0 || hwnd == HWND_DESKTOP) {
        return true;
    }
    const Window* w = find_window(hwnd);
    if (w == nullptr) {
        return false;
    }
    // Each position is relative to the parent, so the sum up the chain is the screen position: a
    // control at (10, 20) in a top-level frame at (100, 50) gives (110, 70). The walk ends at a
    // parent handle that resolves to no window.
    for (; w != nullptr; w = find_window(w->parent)) {
        origin.x += w->x;
        origin.y += w->y;
    }
    return true;
}

}  // namespace

BOOL WinDestroyWindow(HWND hwnd) {
    if (find_window(hwnd) == nullptr) {
        return FALSE;
    }
    remove_window(hwnd);
    return TRUE;
}

HWND WinWindowFromID(HWND parent, USHORT id) {
    const Window* w = find_window(parent);
    if (w == nullptr) {
        return 0;
    }
    // The search covers direct children only, and the first match in list order wins when ids
    // repeat. Handles in children must resolve, since the lookup result is used at once.
    for (HWND child : w->children) {
        if (find_window(child)->id == id) {
            return child;
        }
    }
    return 0;
}

HWND WinQueryWindow(HWND hwnd, SHORT relation) {
    const Window* w = find_window(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (relation) {
        case QW_OWNER:
            return w->owner;
        case QW_PARENT:
            return w->parent;
        default:
            return 0;
    }
}

// Returns the number of characters copied, without the terminator. A result of 0 can mean an empty
// text or a refused call, and a refused call leaves the buffer unwritten.
SHORT WinQueryWindowText(HWND hwnd, SHORT size, char* buffer) {
    const Window* w = find_window(hwnd);
    if (w == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    // One byte is kept for the terminator: "Hello" with size 4 is cut to "Hel" and returns 3, and
    // size 1 gives an empty string.
    const size_t length = std::min(w->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, w->text.data(), length);
    buffer[length] = '\0';
    return static_cast<SHORT>(length);
}

SHORT WinQueryWindowTextLength(HWND hwnd) {
    const Window* w = find_window(hwnd);
    // The length is capped at 32767, the largest SHORT, so a longer text does not turn into a
    // negative number.
    return w == nullptr ? 0 : static_cast<SHORT>(std::min<size_t>(w->text.size(), 32767));
}

BOOL WinSetWindowText(HWND hwnd, const char* text) {
    Window* w = find_window(hwnd);
    if (w == nullptr || text == nullptr) {
        return FALSE;
    }
    // Entry kinds are handed over even when the text is the same; other kinds are stored and
    // announced only when it differs. Both cases return TRUE.
    if (is_entry(*w)) {
        set_entry_text(*w, text);
    } else if (w->text != text) {
        w->text = text;
        changed(*w, Change::Text);
    }
    return TRUE;
}

// An id that is not found gives handle 0, which is never a window, so the result is 0 and the
// buffer stays unwritten.
SHORT WinQueryDlgItemText(HWND dialog, USHORT id, SHORT size, char* buffer) {
    return WinQueryWindowText(WinWindowFromID(dialog, id), size, buffer);
}

BOOL WinSetDlgItemText(HWND dialog, USHORT id, const char* text) {
    return WinSetWindowText(WinWindowFromID(dialog, id), text);
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
    if (!set_style_bit(hwnd, WS_DISABLED, !enable)) {
        return FALSE;
    }
    // The style bit must be set before this step, because the search for a new focus skips
    // disabled windows and could otherwise settle on this one again.
    if (!enable) {
        move_focus_from_disabled(hwnd);
    }
    return TRUE;
}

// Looks at the window's own bit only; a disabled parent does not count, unlike the visibility
// test, which walks up the parents.
BOOL WinIsWindowEnabled(HWND hwnd) {
    const Window* w = find_window(hwnd);
    return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show) {
    return set_style_bit(hwnd, WS_VISIBLE, show) ? TRUE : FALSE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
    const Window* w = find_window(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    // One hidden ancestor is enough to make the window count as not visible, even when its own bit
    // is set.
    for (; w != nullptr; w = find_window(w->parent)) {
        if (!(w->style & WS_VISIBLE)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void* value) {
    Window* w = find_window(hwnd);
    if (w == nullptr || value == nullptr || size == 0 || size > max_pres_param_size) {
        return FALSE;
    }
    const BYTE* bytes = static_cast<const BYTE*>(value);
    // The bytes are copied and replace an earlier value under the same id, so the caller's buffer
    // need not outlive the call.
    w->pres_params[id].assign(bytes, bytes + size);
    changed(*w, Change::PresParam);
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
    Window* w = find_window(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    // Moving and sizing together send a single position notice, after both are stored. Coordinates
    // whose flag is missing are ignored, and negative sizes become 0.
    if (flags & (SWP_MOVE | SWP_SIZE)) {
        if (flags & SWP_MOVE) {
            w->x = x;
            w->y = y;
        }
        if (flags & SWP_SIZE) {
            w->cx = std::max<LONG>(cx, 0);
            w->cy = std::max<LONG>(cy, 0);
        }
        changed(*w, Change::Position);
    }
    // Only frames react to these flags, and minimize wins if restore is given too. Likewise, show
    // wins over hide below.
    if (w->kind() == WindowKind::Frame && (flags & (SWP_MINIMIZE | SWP_RESTORE))) {
        set_frame_minimized(*w, (flags & SWP_MINIMIZE) != 0);
    }
    if (flags & SWP_SHOW) {
        WinShowWindow(hwnd, TRUE);
    } else if (flags & SWP_HIDE) {
        WinShowWindow(hwnd, FALSE);
    }
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
    if (rect == nullptr) {
        return FALSE;
    }
    if (hwnd == HWND_DESKTOP && model() != nullptr) {
        *rect = {0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                 WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
        return TRUE;
    }
    const Window* w = find_window(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    *rect = {0, 0, w->cx, w->cy};
    return TRUE;
}

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count) {
    POINTL from_origin;
    POINTL to_origin;
    // Both origins are resolved before a point is touched, so a failed call leaves the array as it
    // was.
    if (points == nullptr || count < 0 || !origin_on_screen(from, from_origin) ||
        !origin_on_screen(to, to_origin)) {
        return FALSE;
    }
    for (LONG i = 0; i < count; ++i) {
        // Adding the source origin gives screen coordinates, and subtracting the target origin
        // makes them relative to the target. From origin (110, 70) to (100, 50), the point (5, 5)
        // becomes (15, 25).
        points[i].x += from_origin.x - to_origin.x;
        points[i].y += from_origin.y - to_origin.y;
    }
    return TRUE;
}

// The count is in points, not rectangles: 2 maps both corners, 1 maps only the lower left, and 0
// changes nothing but still requires both windows to be known.
BOOL WinMapWindowPoints(HWND from, HWND to, RECTL* rect, LONG count) {
    if (rect == nullptr || count < 0 || count > 2) {
        return FALSE;
    }
    POINTL corners[2] = {{rect->xLeft, rect->yBottom}, {rect->xRight, rect->yTop}};
    if (!WinMapWindowPoints(from, to, corners, count)) {
        return FALSE;
    }
    *rect = {corners[0].x, corners[0].y, count == 2 ? corners[1].x : rect->xRight,
             count == 2 ? corners[1].y : rect->yTop};
    return TRUE;
}

LONG WinQuerySysValue(HWND, SHORT index) {
    Model* m = model();
    if (m == nullptr) {
        return 0;
    }
    switch (index) {
        case SV_CXSCREEN:
            return m->view.screen_width();
        case SV_CYSCREEN:
            return m->view.screen_height();
        default:
            return 0;
    }
}

// An unknown handle leaves the focus where it was.
BOOL WinSetFocus(HWND, HWND hwnd) {
    Model* m = model();
    if (m == nullptr || find_window(hwnd) == nullptr) {
        return FALSE;
    }
    m->focus = hwnd;
    return TRUE;
}

HWND WinQueryFocus(HWND) {
    Model* m = model();
    return m == nullptr ? 0 : m->focus;
}
