// SPDX-License-Identifier: MIT
// Control placement in a client larger than its template (see stretch_layout.h).
//
// Threads: any thread.
#include "platform/window/stretch_layout.h"

#include <algorithm>

namespace winmodel {
namespace {

bool overlaps(Span a, Span b) {
    return a.start < b.end && b.start < a.end;
}

// A stretching item's rows and the extra rows it takes.
struct Band {
    Span rows;
    int growth = 0;
};

// Where a row edge in the stretching columns goes: down by the growth of every stretching item
// that ends at or above it.
int shifted_row(int edge, const std::vector<Band>& bands) {
    int shift = 0;
    for (const Band& band : bands) {
        if (band.rows.end <= edge) {
            shift += band.growth;
        }
    }
    return edge + shift;
}

}  // namespace

std::vector<StretchBox> stretch_layout(const std::vector<StretchBox>& items, int base_width,
                                       int base_height, int client_width, int client_height) {
    const int extra_x = std::max(0, client_width - base_width);
    const int extra_y = std::max(0, client_height - base_height);

    Span stretch_cols;
    std::vector<Band> bands;
    for (const StretchBox& item : items) {
        if (!item.stretches) {
            continue;
        }
        stretch_cols = bands.empty() ? item.cols
                                     : Span{std::min(stretch_cols.start, item.cols.start),
                                            std::max(stretch_cols.end, item.cols.end)};
        bands.push_back({item.rows, 0});
    }
    std::sort(bands.begin(), bands.end(),
              [](const Band& a, const Band& b) { return a.rows.start < b.rows.start; });
    const int count = static_cast<int>(bands.size());
    for (int i = 0; i < count; ++i) {
        const int share = extra_y / count;
        bands[static_cast<size_t>(i)].growth = i + 1 == count ? extra_y - share * i : share;
    }

    std::vector<StretchBox> out = items;
    if (bands.empty()) {
        return out;
    }
    const auto move_col = [&](int edge) {
        return edge >= stretch_cols.end ? edge + extra_x : edge;
    };
    for (StretchBox& item : out) {
        Span& c = item.cols;
        Span& r = item.rows;
        const bool in_stretch_cols = overlaps(c, stretch_cols);
        // Every stretching item takes the whole extra width, whatever its own right edge.
        c = {move_col(c.start), item.stretches ? c.end + extra_x : move_col(c.end)};
        if (in_stretch_cols) {
            const int height = r.end - r.start;
            r = {shifted_row(r.start, bands), shifted_row(r.end, bands)};
            if (!item.block) {
                r.end = r.start + height;
            }
        } else if (item.block && r.end - r.start > base_height * 3 / 4) {
            r.end += extra_y;  // a control down most of the dialog's height grows with it
        } else if (r.start + r.end > base_height) {
            r = {r.start + extra_y, r.end + extra_y};  // nearer the bottom edge
        }
    }
    return out;
}

}  // namespace winmodel
