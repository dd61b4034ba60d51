// SPDX-License-Identifier: MIT
// The message core of the window services: the posted-message queue, the timers, the clock and
// the modal loop. It knows windows only by their handles and views only through EventSource.
//
// Threads: post() and EventSource::wake() may be called from any thread; everything else belongs
// to the main thread.
//
// Order of processing, in every loop and in pump(): a posted message first (in posting order);
// then input from the event source; then one due timer; only when none of these is waiting does
// the loop wait (or, on the virtual clock, jump to the next timer's due time).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/window/win_types.h"

namespace winmodel {

// What a modal loop needs from a view: the user's actions and a way to wait for events.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // Turns one pending action of the user into input operations. Returns true when it did
    // something, false when nothing is pending.
    virtual bool deliver_input() = 0;
    // Blocks until wake() is called or timeout_ms has passed (no timeout: until wake()). A wake()
    // that came after the previous wait returned ends the next wait at once, so no post is missed.
    virtual void wait_for_events(std::optional<ULONG> timeout_ms) = 0;
    // Any thread: ends the current or the next wait_for_events.
    virtual void wake() = 0;
};

// Milliseconds since the core started. The real clock follows std::chrono::steady_clock; the
// virtual clock moves only when advanced (by the loop jumping to a timer, or by advance_clock).
class Clock {
  public:
    explicit Clock(bool is_virtual);
    uint64_t now_ms() const;
    bool is_virtual() const { return virtual_; }
    // Virtual clock only: sets the time, never backwards.
    void set_ms(uint64_t ms);

  private:
    bool virtual_;
    uint64_t virtual_now_ = 0;
    std::chrono::steady_clock::time_point start_;
};

class MessageCore {
  public:
    // deliver processes one queued message (posted or WM_TIMER) for its window.
    using Deliver = std::function<void(HWND, ULONG, MPARAM, MPARAM)>;

    MessageCore(EventSource& source, bool virtual_clock, Deliver deliver);

    // Any thread. Queues a message for a live window of an open queue; false otherwise. The
    // text of LM_INSERTITEM and LM_SETITEMTIP (mp2) is copied now and handed to the window when
    // processed.
    bool post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    void open_queue();
    // Drops every waiting message; later posts fail.
    void close_queue();
    // Windows that may receive posts. Forgetting a window drops its waiting messages and timers.
    void add_live(HWND hwnd);
    void forget(HWND hwnd);

    // Starts or restarts timer (hwnd, id): first due one period from now.
    void start_timer(HWND hwnd, USHORT id, ULONG period_ms);
    bool stop_timer(HWND hwnd, USHORT id);

    const Clock& clock() const { return clock_; }

    // Processes the oldest posted message; false when none is waiting.
    bool dispatch_posted();
    // Sends WM_TIMER for the timer due first, if one is due; false otherwise. A timer that has
    // missed several periods gets one WM_TIMER, and its next due time is one period from now.
    bool dispatch_due_timer();
    // Any thread: WM_QUIT. From now on quit_posted() is true, for the rest of the queue's life,
    // and a waiting loop wakes to test its end. False when the queue is closed.
    bool post_quit();
    bool quit_posted() const;

    // Runs the loop until done() is true; done() is tested before every step.
    void run_until(const std::function<bool()>& done);
    // Processes posted messages and due timers until none is waiting; input is not asked for.
    void pump();
    // Virtual clock only: lets ms pass as if the program's loop were idle, firing each timer at
    // its due time in order (with pump() after each). False on the real clock.
    bool advance_clock(ULONG ms);

  private:
    struct Posted {
        HWND hwnd;
        ULONG msg;
        MPARAM mp1;
        MPARAM mp2;
        std::string text;  // LM_INSERTITEM or LM_SETITEMTIP with a text: the copy mp2 stands for
        bool has_text;
    };
    struct Timer {
        HWND hwnd;
        USHORT id;
        ULONG period_ms;  // at least 1
        uint64_t due_ms;
    };

    std::optional<uint64_t> next_due() const;

    EventSource& source_;
    Clock clock_;
    Deliver deliver_;
    mutable std::mutex mutex_;       // guards queue_, live_, open_ and quit_
    std::deque<Posted> queue_;       // in posting order
    std::deque<Posted> taken_;       // main thread: taken from queue_, dispatched before it
    std::unordered_set<HWND> live_;  // windows that may receive posts
    bool open_ = false;
    bool quit_ = false;          // guarded by mutex_; WM_QUIT has been posted
    std::vector<Timer> timers_;  // main thread only; at most one per (hwnd, id)
};

}  // namespace winmodel
