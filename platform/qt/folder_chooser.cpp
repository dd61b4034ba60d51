// SPDX-License-Identifier: MIT
// The Qt view's folder chooser (view.h): a Qt file dialog for directories over the window of an
// entry field, opened without a loop of its own (open, not exec), so the model's loop keeps
// running; the folder chosen is typed into the field as the user's input.
//
// Threads: main thread only.
#include <QFileDialog>
#include <QPointer>

#include "platform/qt/qt_view.h"
#include "platform/window/input.h"

namespace qtview {

bool QtView::choose_directory(HWND field, const std::string& title) {
    QWidget* widget = widget_of(field);
    const winmodel::Window* window = winmodel::find_window(field);
    if (widget == nullptr || window == nullptr) {
        return false;
    }
    auto* chooser = new QFileDialog(widget->window(), QString::fromStdString(title),
                                    QString::fromStdString(window->text));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    QObject::connect(chooser, &QFileDialog::fileSelected, chooser,
                     [this, field](const QString& directory) {
                         if (directory.isEmpty()) {
                             return;
                         }
                         // The field may be gone by then: the input finds no window and does
                         // nothing.
                         queue_input([field, text = directory.toStdString()] {
                             winmodel::type_text(field, text.c_str());
                         });
                     });
    chooser->open();
    return true;
}

}  // namespace qtview
