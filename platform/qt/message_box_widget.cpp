// SPDX-License-Identifier: MIT
// Message boxes as Qt message boxes (see message_box_widget.h).
//
// Threads: main thread only.
#include "platform/qt/message_box_widget.h"

#include <QPushButton>

#include "platform/window/input.h"
#include "platform/window/message_box.h"
#include "platform/window/win_api.h"

namespace qtview {
namespace {

// Turns a message box request into a Qt message box and carries the user's click back as the
// answer code the model expects. Each button added stores its code in a dynamic property under
// this name, so answer_of() can read it back without knowing which kind of button it was. The
// click does not answer the model directly: it is queued through the ViewContext, and the box is
// checked again when the queued step runs.
constexpr const char* answer_property = "fileward_answer";

// Pairs an answer code with its Qt button; make_message_box() walks the table and adds those that
// the box's style includes.
struct ButtonOfAnswer {
    USHORT answer;
    QMessageBox::StandardButton button;
};

// The Enter button (MB_ENTER) has no standard Qt button; it gets one of its own.
constexpr ButtonOfAnswer answer_buttons[] = {
    {MBID_OK, QMessageBox::Ok},         {MBID_CANCEL, QMessageBox::Cancel},
    {MBID_ABORT, QMessageBox::Abort},   {MBID_RETRY, QMessageBox::Retry},
    {MBID_IGNORE, QMessageBox::Ignore}, {MBID_YES, QMessageBox::Yes},
    {MBID_NO, QMessageBox::No},
};

// Only the icon bits of style are compared, so button and default bits do not disturb the match; a
// style without a known icon gets none.
QMessageBox::Icon icon_of(ULONG style) {
    switch (style & MB_ICON_MASK) {
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_INFORMATION:
            return QMessageBox::Information;
        case MB_ERROR:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

// Returns the box without showing it, as a child of owner. context is captured by reference in the
// click handler, so it has to live as long as the box can be clicked.
QMessageBox* make_message_box(const winmodel::MessageBoxRequest& box, QWidget* owner,
                              ViewContext& context) {
    auto* widget = new QMessageBox(owner);
    // A box keeps its size: a title and a close button, no minimise or maximise button.
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    widget->setWindowTitle(QString::fromStdString(box.caption));
    widget->setText(QString::fromStdString(box.text));
    // Qt would otherwise guess the format, and text that looks like markup, such as "<b>", would
    // be rendered instead of shown as written.
    widget->setTextFormat(Qt::PlainText);
    widget->setIcon(icon_of(box.style));
    widget->setWindowModality(Qt::ApplicationModal);
    const USHORT default_answer = winmodel::default_button(box.style);
    for (const ButtonOfAnswer& b : answer_buttons) {
        if (winmodel::is_button_of(box.style, b.answer)) {
            QPushButton* button = widget->addButton(b.button);
            button->setProperty(answer_property, b.answer);
            if (b.answer == default_answer) {
                widget->setDefaultButton(button);
            }
        }
    }
    if (winmodel::is_button_of(box.style, MBID_ENTER)) {
        QPushButton* button = widget->addButton(QStringLiteral("Enter"), QMessageBox::AcceptRole);
        button->setProperty(answer_property, MBID_ENTER);
        // Runs after the loop, so Enter becomes the default even where a standard button was made
        // so above.
        widget->setDefaultButton(button);
    }
    // The serial is copied because the request may be gone when the click comes. With boxes 4 and
    // 5 open, 5 is at the back, so a click on 4 is dropped when its queued step runs.
    QObject::connect(widget, &QMessageBox::buttonClicked,
                     [widget, &context, serial = box.serial](QAbstractButton* button) {
                         const USHORT answer = answer_of(*widget, button);
                         // The model answers its innermost box; an older box stays open (and is
                         // shown again).
                         context.queue_input([answer, serial] {
                             // Looked up when the step runs, not at the click, since the model may
                             // have gone or its boxes changed in between.
                             const winmodel::Model* m = winmodel::model();
                             if (m != nullptr && !m->open_boxes.empty() &&
                                 m->open_boxes.back().serial == serial) {
                                 winmodel::answer_message_box(answer);
                             }
                         });
                     });
    return widget;
}

// Gives MBID_ERROR for no button, for one that belongs to another box and for one that carries no
// answer.
USHORT answer_of(const QMessageBox& box, QAbstractButton* button) {
    if (button == nullptr || !box.buttons().contains(button)) {
        return MBID_ERROR;
    }
    // ok stays false when the property is missing, which the returned 0 alone could not tell from
    // a stored 0.
    bool ok = false;
    const uint answer = button->property(answer_property).toUInt(&ok);
    return ok ? static_cast<USHORT>(answer) : MBID_ERROR;
}

}  // namespace qtview
