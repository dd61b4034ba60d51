// SPDX-License-Identifier: MIT
// The window of a dialog frame: a Qt dialog with the frame's title and icon whose client area, of
// the template's size, holds the controls. The system menu opens with Shift+F10 and Alt+Space (the
// window manager's title bar has the real window menu). The frame in the task list (the main
// window) can be resized and maximised: its lists take the extra room (client_area.h), and its
// size and place are kept in the view's state file (window_state.h), and a status bar below the
// client shows the running scan's progress and the last scan's summary (progress.h), which the
// title of the minimised window carries too, after the model's title, and a scan that ends with
// findings is told as a desktop notification (desktop_notifier.h), and while it is minimised with
// the countdown on, a tray icon tells the countdown (tray_icon.h); every other frame keeps its
// template's size and offers neither a minimise nor a maximise button. Closing, minimising and
// restoring by the window manager, Esc and F1 become the frame's input operations; the window
// shows the model's state again afterwards, so a refused close or minimise leaves the window as it
// was.
//
// Threads: main thread only.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "platform/qt/client_area.h"
#include "platform/qt/control_widget.h"
#include "platform/qt/tray_icon.h"

namespace qtview {

class FrameWidget : public QDialog {
    Q_OBJECT

  public:
    // owner: the window of the frame's owner (null: none); the frame stays above it.
    FrameWidget(const winmodel::Window& frame, QWidget* owner, ViewContext& context);
    ~FrameWidget() override;

    HWND handle() const { return handle_; }
    // The parent of the controls: the template's cx by cy dialog units, or more in a resizable
    // frame.
    ClientArea* client() const { return client_; }
    QMenu* system_menu() const { return menu_; }
    bool resizable() const { return resizable_; }
    // The progress line below the client; null in a frame without one.
    QLabel* progress_label() const { return progress_label_; }
    // The tray icon of the resizable frame; null in other frames.
    TrayIcon* tray() const { return tray_; }

    // Shows the frame as the model has it. screen: the desktop's pixels, screen_cy its height in
    // dialog units; modal: whether it runs modally over its owner.
    void apply(const winmodel::Window& frame, const QRect& screen, LONG screen_cy, bool modal);
    // Rebuilds the system menu from the model.
    void apply_menu(const winmodel::Window& frame);
    // Opens the system menu at the top left of the client without waiting for it to close.
    void popup_system_menu();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Esc (QDialog's reject): the frame's Esc input; the dialog procedure decides what happens.
    void reject() override;

  private:
    // Places and sizes the window as the model has it: at creation and when the model moves it.
    void apply_geometry(const QRect& area, const QRect& screen);
    void give_room_for_lines(const QRect& screen);
    // Keeps the place of a resizable frame that has been shown in the view's state file.
    void save_geometry() const;
    // Shows the scan's progress in the status bar and, while minimised, in the title.
    void show_progress();
    int status_height() const;
    // The application's palette with readable text in the active and inactive window
    // (colour_contrast.h), made again whenever the application's palette changes.
    void use_readable_palette();

    HWND handle_;
    ViewContext& context_;
    QMenu* menu_;
    ClientArea* client_;
    bool resizable_;
    QStatusBar* status_bar_ = nullptr;  // the resizable frame's only
    QLabel* progress_label_ = nullptr;
    TrayIcon* tray_ = nullptr;  // the resizable frame's only; a child of the frame
    QTimer progress_timer_;
    QString model_title_;         // the frame's text in the model
    int64_t told_scan_ = 0;       // the last ended scan the user was told about
    QRect model_area_;            // the model's rectangle in pixels as last applied
    bool shown_ = false;          // the frame has been on the screen
    bool showing_model_ = false;  // window state changes now come from the model
};

}  // namespace qtview
