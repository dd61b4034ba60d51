// SPDX-License-Identifier: MIT
// A table of open handles of one kind: the searches, the semaphores and the threads not yet
// waited for.
//
// Numbers run from 1 to last and are handed out in turn, skipping live ones, wrapping round from
// last to 1; so a handle closed a moment ago is not at once given to another record, and 0 is
// never a handle. Every call may come from any thread: the table's mutex guards the map and the
// turn, and is held only for the call.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <utility>

template <typename Handle, typename Record, Handle last>
class HandleTable {
  public:
    // A leaked table, so that threads still running while the process ends never see it
    // destroyed.
    static HandleTable& leaked() {
        static HandleTable* instance = new HandleTable;
        return *instance;
    }

    // Gives the next free number to the record make() returns, with the table locked meanwhile,
    // so that nothing can find the record before make() has completed it. 0 when every number is
    // in use (make is not called) or make() returned null.
    template <typename Make>
    Handle add_made(Make&& make) {
        std::lock_guard lock(mutex_);
        if (open_.size() >= last) {
            return 0;
        }
        std::shared_ptr<Record> record = make();
        if (record == nullptr) {
            return 0;
        }
        do {
            turn_ = turn_ == last ? 1 : static_cast<Handle>(turn_ + 1);
        } while (open_.contains(turn_));
        open_.emplace(turn_, std::move(record));
        return turn_;
    }

    // The record's number, or 0 when every number is in use.
    Handle add(std::shared_ptr<Record> record) {
        return add_made([&] { return std::move(record); });
    }

    // The record of handle, or null when it is not open.
    std::shared_ptr<Record> find(Handle handle) {
        std::lock_guard lock(mutex_);
        auto it = open_.find(handle);
        return it == open_.end() ? nullptr : it->second;
    }

    // Removes the record of handle and returns it when may_take(record), called with the table
    // locked, is true; null, and nothing removed, when it is false or handle is not open.
    template <typename MayTake>
    std::shared_ptr<Record> take(Handle handle, MayTake&& may_take) {
        std::lock_guard lock(mutex_);
        auto it = open_.find(handle);
        if (it == open_.end() || !may_take(*it->second)) {
            return nullptr;
        }
        std::shared_ptr<Record> record = std::move(it->second);
        open_.erase(it);
        return record;
    }

    std::shared_ptr<Record> take(Handle handle) {
        return take(handle, [](const Record&) { return true; });
    }

    // The lowest open handle whose record satisfies matches (called with the table locked), or 0.
    template <typename Matches>
    Handle first_where(Matches&& matches) {
        std::lock_guard lock(mutex_);
        for (const auto& [handle, record] : open_) {
            if (matches(*record)) {
                return handle;
            }
        }
        return 0;
    }

  private:
    std::mutex mutex_;
    std::map<Handle, std::shared_ptr<Record>> open_;  // guarded by mutex_
    Handle turn_ = 0;                                 // guarded by mutex_: the last number given
};
