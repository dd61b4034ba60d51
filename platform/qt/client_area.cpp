// SPDX-License-Identifier: MIT
// The client area of a frame (see client_area.h).
//
// Threads: main thread only.
#include "platform/qt/client_area.h"

#include <algorithm>

namespace qtview {

// Remembers a template rectangle for each child widget and works out the real geometry from it.
// set_template, place and resizeEvent lead to lay_out, which passes items() and the current size
// to stretch_layout and applies the rectangles by index, so items, rectangles and placed_ must
// keep the same order. least_height runs the same calculation for trial heights without moving a
// widget.
ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {}

void ClientArea::set_template(QSize base, bool stretches) {
    if (base == base_ && stretches == stretches_) {
        return;
    }
    base_ = base;
    stretches_ = stretches;
    lay_out();
}

void ClientArea::place(QWidget* widget, const QRect& base, bool stretches, bool block) {
    // A QPointer turns null when its widget is destroyed. Such entries are dropped here, so they
    // stop influencing the layout from the next placement that changes something.
    std::erase_if(placed_, [](const Placed& p) { return p.widget == nullptr; });
    const StretchItem item{base, stretches, block};
    const auto it = std::find_if(placed_.begin(), placed_.end(),
                                 [widget](const Placed& p) { return p.widget == widget; });
    if (it == placed_.end()) {
        placed_.push_back({widget, item});
    } else if (it->item.base == item.base && it->item.stretches == item.stretches &&
               it->item.block == item.block) {
        return;  // a refresh that moved nothing: the list of a running scan, many times a second
    } else {
        it->item = item;
    }
    lay_out();
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out();
}

std::vector<StretchItem> ClientArea::items() const {
    std::vector<StretchItem> items;
    items.reserve(placed_.size());
    for (const Placed& p : placed_) {
        StretchItem item = p.item;
        // Both flags must be set. placed_ keeps the widget's own flag, so it takes effect again if
        // set_template later makes the area stretch.
        item.stretches = item.stretches && stretches_;
        items.push_back(item);
    }
    return items;
}

int ClientArea::least_height(int least_each, int most) const {
    const std::vector<StretchItem> laid = items();
    // Tries each height in turn, so the first that passes is the least. With a template height of
    // 200 and most at 300 it tests 200 to 299 and otherwise returns 300.
    for (int height = base_.height(); height < most; ++height) {
        const std::vector<QRect> rects = stretch_layout(laid, base_, QSize(base_.width(), height));
        bool enough = true;
        for (size_t i = 0; i < placed_.size() && enough; ++i) {
            // Widgets that do not stretch, and those already destroyed, pass at whatever height
            // they get.
            enough = !laid[i].stretches || placed_[i].widget == nullptr ||
                     rects[i].height() >= least_each;
        }
        if (enough) {
            return height;
        }
    }
    // When most is below the template height the loop does not run, and the template height is
    // returned.
    return std::max(most, base_.height());
}

void ClientArea::lay_out() {
    const std::vector<StretchItem> laid = items();
    const std::vector<QRect> rects = stretch_layout(laid, base_, size());
    for (size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].widget != nullptr) {
            placed_[i].widget->setGeometry(rects[i]);
        }
    }
}

}  // namespace qtview
