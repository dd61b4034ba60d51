// SPDX-License-Identifier: MIT
// Where the controls of a dialog go when its client is larger than its template, for every view
// (the Qt view in pixels, the terminal view in cells). The stretching controls (the lists) share
// the extra width and split the extra height, the lowest taking what does not divide evenly; a
// control in the stretching controls' columns moves down by the growth of every stretching
// control above it and keeps its own height unless it is a block; any other control keeps its
// place relative to the nearest edge of the dialog, and a block down most of the dialog's height
// (the divider) grows with it.
//
// Threads: any thread (a pure function).
#pragma once

#include <vector>

namespace winmodel {

// A half-open range of pixels or cells, [start, end).
struct Span {
    int start = 0;
    int end = 0;
};

struct StretchBox {
    Span cols;               // counted from the client's left edge
    Span rows;               // counted from the client's top edge
    bool stretches = false;  // takes a share of the extra room
    bool block = false;      // occupies all its rows (lists, filled rectangles), else one line
};

// The boxes of the items, in their order, in a client of client_width x client_height laid out
// for a template of base_width x base_height (the items' boxes are in the template's client); a
// client smaller than the template lays out as the template. Only cols and rows of the result
// are meaningful.
std::vector<StretchBox> stretch_layout(const std::vector<StretchBox>& items, int base_width,
                                       int base_height, int client_width, int client_height);

}  // namespace winmodel
