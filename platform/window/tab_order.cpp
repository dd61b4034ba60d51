// SPDX-License-Identifier: MIT
// Reading order of a dialog's tab stops (see tab_order.h).
//
// Threads: main thread only.
#include "platform/window/tab_order.h"

#include <algorithm>

#include "platform/window/model.h"
#include "platform/window/win_styles.h"

namespace winmodel {
namespace {

constexpr LONG entry_height = 12;  // dialog units of a combo box's entry line

struct Stop {
    HWND handle;
    LONG left;
    LONG top;     // dialog units from the bottom: higher is nearer the top
    LONG bottom;  // of the part that shows
};

Stop stop_of(const Window& w) {
    const LONG top = w.y + w.cy;
    const LONG bottom = w.kind() == WindowKind::ComboBox ? std::max(w.y, top - entry_height) : w.y;
    return {w.handle, w.x, top, bottom};
}

}  // namespace

std::vector<HWND> tab_order(HWND frame) {
    const Window* dialog = find_window(frame);
    if (dialog == nullptr) {
        return {};
    }
    std::vector<Stop> stops;
    for (HWND child : dialog->children) {
        const Window* w = find_window(child);
        if (w != nullptr && (w->style & WS_TABSTOP) && w->kind() != WindowKind::Menu &&
            w->kind() != WindowKind::Frame) {
            stops.push_back(stop_of(*w));
        }
    }
    // Highest first; equal tops in template order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.top > b.top; });
    std::vector<HWND> order;
    order.reserve(stops.size());
    for (auto line = stops.begin(); line != stops.end();) {
        // Twice the centre, so halves are not lost.
        const LONG centre2 = line->top + line->bottom;
        const auto end = std::find_if(line + 1, stops.end(),
                                      [centre2](const Stop& s) { return 2 * s.top <= centre2; });
        std::stable_sort(line, end, [](const Stop& a, const Stop& b) { return a.left < b.left; });
        for (auto it = line; it != end; ++it) {
            order.push_back(it->handle);
        }
        line = end;
    }
    return order;
}

HWND next_tab_stop(HWND frame, HWND from, bool forward) {
    std::vector<HWND> stops = tab_order(frame);
    std::erase_if(stops, [](HWND h) { return !accepts_input(h); });
    if (stops.empty()) {
        return 0;
    }
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end()) {
        return forward ? stops.front() : stops.back();
    }
    const size_t here = static_cast<size_t>(at - stops.begin());
    const size_t count = stops.size();
    return stops[forward ? (here + 1) % count : (here + count - 1) % count];
}

}  // namespace winmodel
