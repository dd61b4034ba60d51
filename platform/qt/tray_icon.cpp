// SPDX-License-Identifier: MIT
// The main window's tray icon (see tray_icon.h).
//
// Threads: main thread only.
#include "platform/qt/tray_icon.h"

#include "platform/window/input.h"

namespace qtview {

// Decides from the frame's state and the scan progress whether the icon is up, and turns its
// activation into a queued restore of the frame. update passes in whether the icon is visible now,
// so each answer depends on the last: a running scan keeps a visible icon but never brings one up.
bool tray_icon_wanted(bool tray_available, bool minimized, const winmodel::ScanProgress& progress,
                      bool shown_now) {
    if (!tray_available || !minimized) {
        return false;
    }
    return progress.running ? shown_now : progress.minutes_to_next_scan.has_value();
}

TrayIcon::TrayIcon(HWND frame, QWidget& window, ViewContext& context)
    : QObject(&window), frame_(frame), window_(window), context_(context) {}

void TrayIcon::update(const winmodel::ScanProgress& progress) {
    const auto* state = winmodel::state_of<winmodel::FrameState>(frame_);
    if (state == nullptr) {
        return;
    }
    if (!tray_icon_wanted(QSystemTrayIcon::isSystemTrayAvailable(), state->minimized, progress,
                          shown_icon() != nullptr)) {
        // Hidden rather than deleted, so the next show reuses the object and its connection.
        if (icon_ != nullptr) {
            icon_->hide();
        }
        return;
    }
    if (icon_ == nullptr) {
        icon_ = new QSystemTrayIcon(window_.windowIcon(), this);
        QObject::connect(icon_, &QSystemTrayIcon::activated, this, [this] { activated(); });
    }
    const QString tip = QString::fromStdString(progress.tray_text);
    if (icon_->toolTip() != tip) {
        icon_->setToolTip(tip);
    }
    icon_->show();
}

QSystemTrayIcon* TrayIcon::shown_icon() const {
    return icon_ != nullptr && icon_->isVisible() ? icon_.data() : nullptr;
}

void TrayIcon::activated() {
    // The handle is copied into the closure, so the queued call does not reach back into this
    // object.
    context_.queue_input([h = frame_] { winmodel::restore_frame(h); });
    context_.mark_dirty(frame_);
    window_.activateWindow();
}

}  // namespace qtview
