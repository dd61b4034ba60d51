// SPDX-License-Identifier: MIT
// Control placement in a client larger than its template (see stretch_layout.h): the window
// model's rule, in pixels.
//
// Threads: any thread.
#include "platform/qt/stretch_layout.h"

#include <algorithm>

#include "platform/window/stretch_layout.h"

namespace qtview {

std::vector<QRect> stretch_layout(const std::vector<StretchItem>& items, QSize base, QSize client) {
    std::vector<winmodel::StretchBox> boxes;
    boxes.reserve(items.size());
    for (const StretchItem& item : items) {
        const QRect& r = item.base;
        boxes.push_back(
            {{r.x(), r.x() + r.width()}, {r.y(), r.y() + r.height()}, item.stretches, item.block});
    }
    std::vector<QRect> out;
    out.reserve(items.size());
    for (const winmodel::StretchBox& box : winmodel::stretch_layout(
             boxes, base.width(), base.height(), client.width(), client.height())) {
        out.emplace_back(box.cols.start, box.rows.start, std::max(0, box.cols.end - box.cols.start),
                         std::max(0, box.rows.end - box.rows.start));
    }
    return out;
}

}  // namespace qtview
