// SPDX-License-Identifier: MIT
// Where the controls of a dialog go when its client is larger than its template: the window
// model's rule (platform/window/stretch_layout.h), which the terminal view follows too, on
// the controls' pixels.
//
// Threads: any thread (a pure function).
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

namespace qtview {

struct StretchItem {
    QRect base;              // the control's pixels in a client of the template's size
    bool stretches = false;  // takes a share of the extra room
    bool block = false;      // occupies all its rows (lists, filled rectangles), else one line
};

// The rectangles of the items, in their order, in a client of size client laid out for a
// template of size base; a client smaller than base lays out as base.
std::vector<QRect> stretch_layout(const std::vector<StretchItem>& items, QSize base, QSize client);

}  // namespace qtview
