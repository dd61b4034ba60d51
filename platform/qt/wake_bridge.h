// SPDX-License-Identifier: MIT
// The bridge between the model's waits and Qt's event loop. The model's loop waits by running a
// Qt event loop, so windows are painted and the user's actions are seen while it waits; a post
// from any thread ends that wait through an event queued to the main thread, and an action of
// the user ends it through stop().
//
// Threads: wake() from any thread; wait() and stop() on the main thread only.
#pragma once

#include <QEvent>
#include <QObject>
#include <atomic>
#include <optional>

#include "platform/window/win_types.h"

class QEventLoop;

namespace qtview {

class WakeBridge : public QObject {
    Q_OBJECT

  public:
    // Any thread. At most one wake event is queued at a time: a burst of posts costs one event.
    void wake();
    // Runs Qt's event loop until wake(), stop() or the timeout. A wake() whose event was handled
    // while no wait ran ends the next wait at once, so no post is missed.
    void wait(std::optional<ULONG> timeout_ms);
    // Ends the current wait (if one runs) once the event being handled returns.
    void stop();

  protected:
    bool event(QEvent* event) override;

  private:
    static const QEvent::Type wake_event;

    std::atomic<bool> wake_queued_{false};  // a wake event is on its way to the main thread
    QEventLoop* loop_ = nullptr;            // the running wait's loop, main thread only
    bool missed_ = false;                   // a wake came while no wait ran, main thread only
};

}  // namespace qtview
