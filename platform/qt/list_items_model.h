// SPDX-License-Identifier: MIT
// The Qt item model of a list box's or combo box's items. It reads the texts straight from the
// window model's ListItems and is brought up to date by sync(), which the view calls once per
// batch of changes: items appended since the last sync become one inserted range of rows, so a
// list that grows by thousands of lines a second costs one insertion per batch, not per line.
//
// Threads: main thread only.
#pragma once

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <functional>
#include <optional>

#include "platform/qt/line_widths.h"
#include "platform/window/list_items.h"

namespace qtview {

class ListItemsModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // items must outlive the model (the view deletes the widget before the window goes).
    ListItemsModel(const winmodel::ListItems& items, QObject* parent);

    // The rows shown: the items as of the last sync().
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Appended items are inserted as one range; any other change of the items resets the model.
    void sync();

    // The tip the program gave the row's item (LM_SETITEMTIP), empty when none: the row's
    // tooltip, before any description.
    QString tip(int row) const;

    // Gives each row a tooltip and accessible name: describe(text of the row), none when
    // it returns an empty text.
    void describe_with(std::function<QString(const std::string&)> describe);

    // Keeps track of the widest row's width in this font from now on (the lists that scroll
    // sideways), as LineWidths gives it: each row is measured once, when it comes.
    void measure_with(const QFontMetricsF& metrics);
    // The pixels of the widest row's text, or -1 when there is no row or nothing is measured.
    int widest_width() const { return widest_px_; }

  private:
    // Measures the rows from first on against the widest so far.
    void measure_from(int first);

    const winmodel::ListItems& items_;
    int shown_ = 0;       // rows Qt knows of
    ULONG rewrites_ = 0;  // items_.rewrites at the last sync
    std::function<QString(const std::string&)> describe_;
    std::optional<LineWidths> widths_;
    int widest_px_ = -1;
};

}  // namespace qtview
