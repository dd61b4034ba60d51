// The tray icon of the main window: while the countdown timer is on and the window is minimised,
// an icon in the desktop's system tray (where the desktop has one) says when the next scan starts
// ("Next scan in 1:05") and brings the window back when activated. A scan that the countdown
// started keeps the icon, which then says how far the scan is. The icon goes away when the window
// is restored or the timer is off. The countdown is read from the main window's countdown text,
// which the program keeps ("A scan will begin in 1 hours and 5 minutes"); nothing here changes it.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <optional>
#include <string>

#include "platform/qt/control_widget.h"
#include "platform/window/progress.h"

namespace qtview {

// The minutes left that a countdown text gives, or none for any other text (the timer is off, a
// scan runs).
std::optional<unsigned long> countdown_minutes(const std::string& text);

// The icon's tooltip: "Next scan in H:MM" for a countdown text; while a scan runs, "Fileward: "
// and the progress title ("scanning, 1208 files checked"); otherwise empty.
QString tray_tooltip(const std::string& countdown_text, const winmodel::ScanProgress& progress);

// Whether the icon is shown: a tray is there, the window is minimised, and the timer is on: the
// countdown text is a countdown, or a scan runs that began while the icon was shown (shown_now).
bool tray_icon_wanted(bool tray_available, bool minimized, const std::string& countdown_text,
                      bool scan_running, bool shown_now);

// The text of the frame's countdown: its first static control whose text is a countdown, else
// empty.
std::string countdown_text_of(const winmodel::Window& frame);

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
