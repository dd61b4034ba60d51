// SPDX-License-Identifier: MIT
// The process's critical section: an owner and a depth under a mutex (rules in
// critical_section.h).
#include "platform/kernel/critical_section.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Leaked on purpose, so threads still running while the process ends never see it destroyed.
struct CriticalSection {
    std::mutex mutex;
    std::condition_variable left;  // notified when depth falls to 0
    std::thread::id owner;         // guarded by mutex; no thread while depth is 0
    unsigned depth = 0;            // guarded by mutex; entries not yet left by owner
};

CriticalSection& section() {
    static CriticalSection* instance = new CriticalSection;
    return *instance;
}

}  // namespace

APIRET DosEnterCritSec() {
    CriticalSection& state = section();
    std::unique_lock lock(state.mutex);
    std::thread::id self = std::this_thread::get_id();
    state.left.wait(lock, [&] { return state.depth == 0 || state.owner == self; });
    state.owner = self;
    ++state.depth;
    return NO_ERROR;
}

APIRET DosExitCritSec() {
    CriticalSection& state = section();
    std::lock_guard lock(state.mutex);
    if (state.depth == 0 || state.owner != std::this_thread::get_id()) {
        return ERROR_CRITSEC_UNDERFLOW;
    }
    if (--state.depth == 0) {
        state.owner = std::thread::id();
        state.left.notify_one();
    }
    return NO_ERROR;
}
