// SPDX-License-Identifier: MIT
// The headless view and the message box responder (see headless_view.h).
//
// Threads: wake() locks mutex_ and may run on any thread; the rest runs on the main thread.
#include "platform/window/headless_view.h"

#include <cstdio>

#include "platform/window/input.h"
#include "platform/window/message_box.h"
#include "platform/window/win_styles.h"

namespace winmodel {
// Stands in for the user when there is no display: each deliver_input call runs one queued step
// or, when none is left, answers the last box in open_boxes. For that, respond runs the hook,
// takes the caption's next queued answer or else the default button, and records the outcome.
// Between inputs the main thread sleeps in wait_for_events until the timeout or until wake sets
// woken_ under mutex_; the flag keeps a wake that arrives before the wait.
USHORT MessageBoxResponder::respond(const MessageBoxRequest& box) {
    if (hook_) {
        hook_(box);
    }
    USHORT result = default_button(box.style);
    auto it = answers_.find(box.caption);
    if (it != answers_.end() && !it->second.empty()) {
        result = it->second.front();
        it->second.pop_front();
    }
    records_.push_back({box.caption, box.text, box.style, result});
    return result;
}

void HeadlessView::set_screen_size(LONG width, LONG height) {
    screen_width_ = width;
    screen_height_ = height;
}

bool HeadlessView::deliver_input() {
    if (!steps_.empty()) {
        // The step leaves the queue before it runs, because it may queue more steps or enter a
        // modal loop that calls deliver_input again, and must not find itself at the front.
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return true;
    }
    Model* m = model();
    if (m == nullptr || m->open_boxes.empty()) {
        return false;
    }
    // A copy, since the responder's hook runs arbitrary code and open_boxes may change meanwhile.
    const MessageBoxRequest box = m->open_boxes.back();
    const USHORT answer = responder_ ? responder_->respond(box) : default_button(box.style);
    return answer_message_box(answer);
}

void HeadlessView::wait_for_events(std::optional<ULONG> timeout_ms) {
    std::unique_lock lock(mutex_);
    if (timeout_ms) {
        wakeup_.wait_for(lock, std::chrono::milliseconds(*timeout_ms), [this] { return woken_; });
    } else {
        wakeup_.wait(lock, [this] { return woken_; });
    }
    // Cleared while the lock is still held. Several wakes before one wait therefore count as one.
    woken_ = false;
}

void HeadlessView::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    // Notifies after the lock is released, so the woken thread does not at once block on mutex_.
    wakeup_.notify_one();
}

void HeadlessView::message_box_opened(const MessageBoxRequest& box) {
    if (responder_ == nullptr) {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    }
}

void HeadlessView::show_help_panel(const HelpPanelRequest& panel) {
    help_panels_.push_back(panel);
}

}  // namespace winmodel
