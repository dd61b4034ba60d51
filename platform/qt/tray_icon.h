// SPDX-License-Identifier: MIT
// The tray icon of the main window: while the countdown timer is on and the window is minimised,
// an icon in the desktop's system tray (where the desktop has one) says when the next scan starts
// and brings the window back when activated. A scan that the countdown started keeps the icon,
// which then says how far the scan is. The icon goes away when the window is restored or the
// timer is off. What it says and whether the timer counts down are the program's, in the
// progress (tray_text, minutes_to_next_scan); nothing here makes a text of its own.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include "platform/qt/control_widget.h"
#include "platform/window/progress.h"

namespace qtview {

// Whether the icon is shown: a tray is there, the window is minimised, and the timer is on: it
// counts down, or a scan runs that began while the icon was shown (shown_now).
bool tray_icon_wanted(bool tray_available, bool minimized, const winmodel::ScanProgress& progress,
                      bool shown_now);

class TrayIcon : public QObject {
  public:
    // frame: the main window's handle; window: its widget, whose icon the tray shows.
    TrayIcon(HWND frame, QWidget& window, ViewContext& context);

    // Shows, changes or hides the icon as the model and progress say now.
    void update(const winmodel::ScanProgress& progress);
    // The icon while it is shown, else null.
    QSystemTrayIcon* shown_icon() const;

  private:
    void activated();

    HWND frame_;
    QWidget& window_;
    ViewContext& context_;
    QPointer<QSystemTrayIcon> icon_;  // made when first shown
};

}  // namespace qtview
