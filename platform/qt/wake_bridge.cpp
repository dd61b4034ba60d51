// SPDX-License-Identifier: MIT
// The model's waits on Qt's event loop (see wake_bridge.h).
//
// Threads: wake() touches only wake_queued_ and QCoreApplication::postEvent, both safe on any
// thread; the rest runs on the main thread.
#include "platform/qt/wake_bridge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace qtview {

const QEvent::Type WakeBridge::wake_event = static_cast<QEvent::Type>(QEvent::registerEventType());

void WakeBridge::wake() {
    if (!wake_queued_.exchange(true)) {
        QCoreApplication::postEvent(this, new QEvent(wake_event));
    }
}

void WakeBridge::wait(std::optional<ULONG> timeout_ms) {
    if (std::exchange(missed_, false)) {
        return;
    }
    QEventLoop loop;
    QTimer timeout;
    if (timeout_ms) {
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(static_cast<int>(std::min<ULONG>(*timeout_ms, 0x7FFFFFFF)));
    }
    QEventLoop* outer = std::exchange(loop_, &loop);
    loop.exec();
    loop_ = outer;
}

void WakeBridge::stop() {
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

bool WakeBridge::event(QEvent* event) {
    if (event->type() != wake_event) {
        return QObject::event(event);
    }
    // Cleared before acting, so a post from now on queues a new event.
    wake_queued_.store(false);
    if (loop_ != nullptr) {
        loop_->quit();
    } else {
        missed_ = true;
    }
    return true;
}

}  // namespace qtview
