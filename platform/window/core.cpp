// SPDX-License-Identifier: MIT
// The message core: posted queue, timers, clock and modal loop (see core.h for the order).
//
// Threads: post() locks mutex_ and may run on any thread; the rest runs on the main thread.
#include "platform/window/core.h"

#include <algorithm>
#include <utility>

#include "platform/window/win_messages.h"

namespace winmodel {

// Takes messages from any thread and hands them, with timer ticks, to the deliver callback one at
// a time on the main thread. A post enters queue_ under the mutex and wakes the event source;
// dispatch_posted moves the whole queue into taken_ and delivers from there without the lock.
// run_until repeats this, with input and timers, until its caller's test is true, while pump and
// advance_clock leave input out. Posts are refused until open_queue has run and add_live has named
// the window.
Clock::Clock(bool is_virtual) : virtual_(is_virtual), start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::now_ms() const {
    if (virtual_) {
        return virtual_now_;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::set_ms(uint64_t ms) {
    // An earlier time is ignored: if a handler's nested loop has already moved the clock to 500,
    // set_ms(300) leaves it at 500.
    if (virtual_ && ms > virtual_now_) {
        virtual_now_ = ms;
    }
}

MessageCore::MessageCore(EventSource& source, bool virtual_clock, Deliver deliver)
    : source_(source), clock_(virtual_clock), deliver_(std::move(deliver)) {}

bool MessageCore::post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Posted posted{hwnd, msg, mp1, mp2, {}, false};
    // The caller's string may be gone by the time the message is processed. has_text marks the
    // copy, so an empty string still arrives as a string and a null mp2 as null.
    if ((msg == LM_INSERTITEM || msg == LM_SETITEMTIP) && mp2 != nullptr) {
        posted.text = static_cast<const char*>(mp2);
        posted.has_text = true;
    }
    {
        std::lock_guard lock(mutex_);
        if (!open_ || live_.count(hwnd) == 0) {
            return false;
        }
        queue_.push_back(std::move(posted));
    }
    source_.wake();
    return true;
}

bool MessageCore::post_quit() {
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return false;
        }
        // The flag is no queue entry and does not end run_until by itself: the caller's done() has
        // to test quit_posted().
        quit_ = true;
    }
    source_.wake();
    return true;
}

bool MessageCore::quit_posted() const {
    std::lock_guard lock(mutex_);
    return quit_;
}

void MessageCore::open_queue() {
    std::lock_guard lock(mutex_);
    open_ = true;
    quit_ = false;
}

void MessageCore::close_queue() {
    std::lock_guard lock(mutex_);
    open_ = false;
    queue_.clear();
    taken_.clear();
}

void MessageCore::add_live(HWND hwnd) {
    std::lock_guard lock(mutex_);
    live_.insert(hwnd);
}

void MessageCore::forget(HWND hwnd) {
    {
        std::lock_guard lock(mutex_);
        // Leaving live_ and purging queue_ happen under one lock, so no post can slip in between
        // and outlive its window.
        live_.erase(hwnd);
        std::erase_if(queue_, [hwnd](const Posted& p) { return p.hwnd == hwnd; });
    }
    std::erase_if(taken_, [hwnd](const Posted& p) { return p.hwnd == hwnd; });
    std::erase_if(timers_, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void MessageCore::start_timer(HWND hwnd, USHORT id, ULONG period_ms) {
    const ULONG period = std::max<ULONG>(period_ms, 1);
    const uint64_t due = clock_.now_ms() + period;
    for (Timer& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            t.period_ms = period;
            t.due_ms = due;
            return;
        }
    }
    timers_.push_back({hwnd, id, period, due});
}

bool MessageCore::stop_timer(HWND hwnd, USHORT id) {
    // Ticks are delivered directly and not queued, so a stopped timer leaves no late WM_TIMER
    // behind.
    return std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

bool MessageCore::dispatch_posted() {
    if (taken_.empty()) {
        // Everything posted so far at once, so that a thread that posts a flood of lines and the
        // main thread taking them do not meet at the mutex for every message.
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return false;
        }
        // taken_ is empty here, so the swap empties queue_. Later posts collect there until this
        // batch is finished, which keeps the posting order.
        taken_.swap(queue_);
    }
    // Moved out before delivery, because the handler may call forget or close_queue, which erase
    // from taken_. The local also keeps the text behind mp2 alive until deliver_ returns.
    Posted posted = std::move(taken_.front());
    taken_.pop_front();
    const MPARAM mp2 = posted.has_text ? MPFROMP(posted.text.c_str()) : posted.mp2;
    deliver_(posted.hwnd, posted.msg, posted.mp1, mp2);
    return true;
}

std::optional<uint64_t> MessageCore::next_due() const {
    std::optional<uint64_t> next;
    for (const Timer& t : timers_) {
        if (!next || t.due_ms < *next) {
            next = t.due_ms;
        }
    }
    return next;
}

bool MessageCore::dispatch_due_timer() {
    const uint64_t now = clock_.now_ms();
    auto first = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // The strict comparison gives a tie to the timer that stands earlier in timers_.
        if (it->due_ms <= now && (first == timers_.end() || it->due_ms < first->due_ms)) {
            first = it;
        }
    }
    if (first == timers_.end()) {
        return false;
    }
    // Counting from the old due time keeps the beat: with period 100 and due 100, a tick at 130
    // leads to 200. At 350 that 200 is already past, so the next is 450.
    first->due_ms += first->period_ms;
    if (first->due_ms <= now) {
        first->due_ms = now + first->period_ms;
    }
    // The handler may start or stop timers, so nothing of timers_ is used after it.
    const HWND hwnd = first->hwnd;
    const USHORT id = first->id;
    deliver_(hwnd, WM_TIMER, MPFROMSHORT(id), MPVOID);
    return true;
}

void MessageCore::run_until(const std::function<bool()>& done) {
    while (!done()) {
        if (dispatch_posted() || source_.deliver_input() || dispatch_due_timer()) {
            // Back to the top after each single step, so done() is tested again and new posts go
            // ahead of input and timers.
            continue;
        }
        const std::optional<uint64_t> next = next_due();
        if (clock_.is_virtual()) {
            if (next) {
                // No timer is due at this point, so the jump goes forward and the next pass fires
                // the timer.
                clock_.set_ms(*next);
            } else {
                source_.wait_for_events(std::nullopt);
            }
            continue;
        }
        std::optional<ULONG> timeout;
        if (next) {
            const uint64_t now = clock_.now_ms();
            timeout = static_cast<ULONG>(*next > now ? *next - now : 0);
        }
        source_.wait_for_events(timeout);
    }
}

void MessageCore::pump() {
    while (dispatch_posted() || dispatch_due_timer()) {
    }
}

bool MessageCore::advance_clock(ULONG ms) {
    if (!clock_.is_virtual()) {
        return false;
    }
    const uint64_t target = clock_.now_ms() + ms;
    pump();
    // The next due time is looked up again after each pump, since handlers may start or stop
    // timers. From 0 with a 30 ms timer, advancing by 100 fires at 30, 60 and 90 and then sets
    // 100.
    for (std::optional<uint64_t> next = next_due(); next && *next <= target; next = next_due()) {
        clock_.set_ms(*next);
        pump();
    }
    clock_.set_ms(target);
    pump();
    return true;
}

}  // namespace winmodel
