// SPDX-License-Identifier: MIT
// Desktop notifications of the scans' findings: at the end of a scan that found a changed file or
// a failure, a notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) says how many and names the first few
// files, and the window asks for the user's attention (the urgency hint). The call does not wait
// for an answer: where no service answers, nothing else happens.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/window/progress.h"

namespace qtview {

// The notification of an ended scan, as the program words it (the progress's notice_summary and
// notice_body); an empty summary when the scan found nothing to tell.
struct ScanNotification {
    QString summary;  // "Fileward: 2 changed, 1 failure"
    QString body;     // the first files, one a line
};
ScanNotification notification_of(const winmodel::ScanProgress& progress);

// Sends the notification to the session bus's notification service; false when there is no
// session bus to send it on.
bool send_desktop_notification(const ScanNotification& notification);

// Tells the user about an ended scan with findings: the notification and the window's urgency
// hint. Nothing for a scan without changes or failures.
void tell_about_scan(const winmodel::ScanProgress& progress, QWidget& window);

}  // namespace qtview
