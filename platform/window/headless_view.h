// SPDX-License-Identifier: MIT
// The headless view: no display. Message boxes are written to standard error as "caption: text"
// and answered with their default button, unless a responder is installed (tests), which answers
// them by caption and records them. Tests may also queue input steps that run whenever a modal
// loop has nothing else to do, and read the help panels and alarms the view was asked to show.
//
// Threads: wake() may be called from any thread; everything else on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/view.h"

namespace winmodel {

// Answers message boxes by caption, in the order the answers were given for that caption; a
// caption without (further) answers gets the default button. Every box is recorded.
class MessageBoxResponder {
  public:
    struct Record {
        std::string caption;
        std::string text;
        ULONG style;
        USHORT answer;
    };

    void answer(const std::string& caption, USHORT mbid) { answers_[caption].push_back(mbid); }
    // Called with each box before it is answered, e.g. to look at the model at that moment.
    void on_box(std::function<void(const MessageBoxRequest&)> hook) { hook_ = std::move(hook); }

    USHORT respond(const MessageBoxRequest& box);
    const std::vector<Record>& records() const { return records_; }

  private:
    std::map<std::string, std::deque<USHORT>> answers_;
    std::function<void(const MessageBoxRequest&)> hook_;
    std::vector<Record> records_;
};

class HeadlessView : public View {
  public:
    // Tests: answer boxes with this responder (null: standard error and the default button).
    void set_responder(MessageBoxResponder* responder) { responder_ = responder; }
    // Tests: a step of input that a modal loop runs when nothing posted is waiting, before it
    // answers an open message box. Steps run one per loop step, in the order queued.
    void queue_input(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void set_screen_size(LONG width, LONG height);

    const std::vector<HelpPanelRequest>& help_panels() const { return help_panels_; }
    const std::vector<USHORT>& alarms() const { return alarms_; }

    bool deliver_input() override;
    void wait_for_events(std::optional<ULONG> timeout_ms) override;
    void wake() override;

    void window_created(const Window&) override {}
    void window_destroyed(const Window&) override {}
    void window_changed(const Window&, Change) override {}
    void message_box_opened(const MessageBoxRequest& box) override;
    void message_box_closed(const MessageBoxRequest&, USHORT) override {}
    void show_help_panel(const HelpPanelRequest& panel) override;
    void alarm(USHORT kind) override { alarms_.push_back(kind); }
    LONG screen_width() const override { return screen_width_; }
    LONG screen_height() const override { return screen_height_; }

  private:
    MessageBoxResponder* responder_ = nullptr;
    std::deque<std::function<void()>> steps_;
    std::vector<HelpPanelRequest> help_panels_;
    std::vector<USHORT> alarms_;
    LONG screen_width_ = 640;
    LONG screen_height_ = 480;
    std::mutex mutex_;  // guards woken_
    std::condition_variable wakeup_;
    bool woken_ = false;
};

}  // namespace winmodel
