// Control placement in a client larger than its template (see stretch_layout.h).
//
// Threads: any thread.
#include "app/platform/qt/stretch_layout.h"

#include <algorithm>

namespace qtview {
namespace {

// A half-open range of pixels, [start, end).
struct Span {
    int start = 0;
    int end = 0;
};

bool overlaps(Span a, Span b) {
    return a.start < b.end && b.start < a.end;
}

Span columns(const QRect& r) {
    return {r.x(), r.x() + r.width()};
}

Span rows(const QRect& r) {
    return {r.y(), r.y() + r.height()};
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

std::vector<QRect> stretch_layout(const std::vector<StretchItem>& items, QSize base, QSize client) {
    const int extra_x = std::max(0, client.width() - base.width());
    const int extra_y = std::max(0, client.height() - base.height());

    Span stretch_cols;
    std::vector<Band> bands;
    for (const StretchItem& item : items) {
        if (!item.stretches) {
            continue;
        }
        const Span c = columns(item.base);
        stretch_cols = bands.empty() ? c
                                     : Span{std::min(stretch_cols.start, c.start),
                                            std::max(stretch_cols.end, c.end)};
        bands.push_back({rows(item.base), 0});
    }
    std::sort(bands.begin(), bands.end(),
              [](const Band& a, const Band& b) { return a.rows.start < b.rows.start; });
    const int count = static_cast<int>(bands.size());
    for (int i = 0; i < count; ++i) {
        const int share = extra_y / count;
        bands[static_cast<size_t>(i)].growth = i + 1 == count ? extra_y - share * i : share;
    }

    std::vector<QRect> out;
    out.reserve(items.size());
    for (const StretchItem& item : items) {
        Span c = columns(item.base);
        Span r = rows(item.base);
        if (!bands.empty()) {
            const auto move_col = [&](int edge) {
                return edge >= stretch_cols.end ? edge + extra_x : edge;
            };
            // Every stretching item takes the whole extra width, whatever its own right edge.
            c = {move_col(c.start), item.stretches ? c.end + extra_x : move_col(c.end)};
            if (overlaps(columns(item.base), stretch_cols)) {
                const int height = r.end - r.start;
                r = {shifted_row(r.start, bands), shifted_row(r.end, bands)};
                if (!item.block) {
                    r.end = r.start + height;
                }
            } else if (item.block && r.end - r.start > base.height() * 3 / 4) {
                r.end += extra_y;  // a control down most of the dialog's height grows with it
            } else if (r.start + r.end > base.height()) {
                r = {r.start + extra_y, r.end + extra_y};  // nearer the bottom edge
            }
        }
        out.emplace_back(c.start, r.start, std::max(0, c.end - c.start),
                         std::max(0, r.end - r.start));
    }
    return out;
}

}  // namespace qtview
