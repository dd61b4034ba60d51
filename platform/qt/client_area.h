// SPDX-License-Identifier: MIT
// The client area of a frame: the parent of its controls. Each control tells it its rectangle in
// a client of the template's size; in a resizable frame the area lays the controls out again
// (stretch_layout.h) whenever its size or a control's rectangle changes, otherwise the controls
// stay where the template puts them.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/qt/stretch_layout.h"

namespace qtview {

class ClientArea : public QWidget {
    Q_OBJECT

  public:
    explicit ClientArea(QWidget* parent);

    // The client's size in the template; stretches: whether the controls take extra room.
    void set_template(QSize base, bool stretches);
    QSize template_size() const { return base_; }

    // Places widget (a child of this area) for its template rectangle. stretches: the widget
    // may take a share of the extra room; block: it occupies all its rows.
    void place(QWidget* widget, const QRect& base, bool stretches, bool block);

    // The least client height, from the template's up to most, at which every widget that takes
    // a share of the extra room is at least least_each high; most when none is enough.
    int least_height(int least_each, int most) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Placed {
        QPointer<QWidget> widget;
        StretchItem item;
    };
    std::vector<StretchItem> items() const;
    void lay_out();

    QSize base_;
    bool stretches_ = false;
    std::vector<Placed> placed_;  // in the order the widgets were first placed
};

}  // namespace qtview
