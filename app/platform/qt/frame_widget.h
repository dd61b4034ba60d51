// The window of a dialog frame: a Qt dialog with the frame's title and icon, a strip at the top
// with the system menu button (the program's icon, as the classic frames had it at the top left;
// also Alt+Space), and below it the client area of the template's size in which the controls are
// placed. Closing, minimising and restoring by the window manager, Esc and F1 become the frame's
// input operations; the window shows the model's state again afterwards, so a refused close or
// minimise leaves the window as it was.
//
// Threads: main thread only.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QToolButton>

#include "app/platform/qt/control_widget.h"

namespace qtview {

class FrameWidget : public QDialog {
    Q_OBJECT

  public:
    // owner: the window of the frame's owner (null: none); the frame stays above it.
    FrameWidget(const winmodel::Window& frame, QWidget* owner, ViewContext& context);

    HWND handle() const { return handle_; }
    // The parent of the controls: the template's cx by cy dialog units.
    QWidget* client() const { return client_; }
    QToolButton* system_menu_button() const { return menu_button_; }
    QMenu* system_menu() const { return menu_; }

    // Shows the frame as the model has it. screen: the desktop's pixels, screen_cy its height in
    // dialog units; modal: whether it runs modally over its owner.
    void apply(const winmodel::Window& frame, const QRect& screen, LONG screen_cy, bool modal);
    // Rebuilds the system menu from the model.
    void apply_menu(const winmodel::Window& frame);
    // Opens the system menu below its button without waiting for it to close.
    void popup_system_menu();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Esc (QDialog's reject): the frame's Esc input; the dialog procedure decides what happens.
    void reject() override;

  private:
    HWND handle_;
    ViewContext& context_;
    QToolButton* menu_button_;
    QMenu* menu_;
    QWidget* client_;
    bool showing_model_ = false;  // window state changes now come from the model
};

}  // namespace qtview
