// Where the controls of a dialog go when its client is larger than its template. The same rules
// as the terminal view's, in pixels: the stretching controls (the lists that scroll sideways)
// share the extra width and split the extra height, the lowest taking what does not divide
// evenly; a control in the stretching controls' columns moves down by the growth of every
// stretching control above it and keeps its own height unless it is a block (a list); any other
// control keeps its place relative to the nearest edge of the dialog, and a block down most of
// the dialog's height (the divider) grows with it.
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
