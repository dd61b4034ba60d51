// SPDX-License-Identifier: MIT
// A message box of the model as a Qt message box: the caption, the text, the icon and buttons of
// its MB_* style and its default button. It is modal to the whole application, so only the
// newest box can be answered; pressing a button (by mouse, Enter, Esc or a mnemonic) queues
// answer_message_box with that button's MBID_*.
//
// Threads: main thread only.
#pragma once

#include <QMessageBox>

#include "platform/qt/control_widget.h"

namespace qtview {

// The box, not yet shown, as a child window of owner (null: no owner).
QMessageBox* make_message_box(const winmodel::MessageBoxRequest& box, QWidget* owner,
                              ViewContext& context);

// The MBID_* a button of a box made here stands for, or MBID_ERROR.
USHORT answer_of(const QMessageBox& box, QAbstractButton* button);

}  // namespace qtview
