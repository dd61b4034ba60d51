// SPDX-License-Identifier: MIT
// Semaphores: a mutex and condition variable each, in a table of open handles (rules in
// semaphores.h).
#include "platform/kernel/semaphores.h"

#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/lock_file.h"

namespace {

struct Semaphore {
    bool exclusive = false;
    LockFile lock;  // held for a system semaphore; directory and file -1 for a RAM one

    std::mutex mutex;
    std::condition_variable cleared;  // notified when set becomes false or the handle closes
    bool set = false;                 // guarded by mutex
    std::thread::id owner;            // guarded by mutex; no thread when not owned
    ULONG requests = 0;               // guarded by mutex; 0 exactly when not owned
    bool closed = false;              // guarded by mutex; true once DosCloseSem took it

    ~Semaphore() { release_lock_file(lock); }
};

using SemaphoreTable = HandleTable<HSEM, Semaphore, std::numeric_limits<HSEM>::max()>;

SemaphoreTable& table() {
    return SemaphoreTable::leaked();
}

bool held_by_other(const Semaphore& semaphore) {
    return semaphore.requests > 0 && semaphore.owner != std::this_thread::get_id();
}

// Runs change(semaphore) with the semaphore's mutex held. ERROR_INVALID_HANDLE: sem is not open.
// ERROR_NOT_OWNER: it is exclusive and owned by another thread; nothing is changed.
template <typename Change>
APIRET change_as_owner(HSEM sem, Change change) {
    const std::shared_ptr<Semaphore> semaphore = table().find(sem);
    if (semaphore == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    std::lock_guard lock(semaphore->mutex);
    if (semaphore->exclusive && held_by_other(*semaphore)) {
        return ERROR_NOT_OWNER;
    }
    change(*semaphore);
    return NO_ERROR;
}

// Waits, with lock held on semaphore.mutex, until ready() or the semaphore is closed or the time
// is out. NO_ERROR when ready.
template <typename Ready>
APIRET wait_for(Semaphore& semaphore, std::unique_lock<std::mutex>& lock, LONG timeout,
                Ready ready) {
    auto done = [&] { return semaphore.closed || ready(); };
    if (timeout < 0) {
        semaphore.cleared.wait(lock, done);
    } else if (!semaphore.cleared.wait_for(lock, std::chrono::milliseconds(timeout), done)) {
        return ERROR_SEM_TIMEOUT;
    }
    return semaphore.closed ? ERROR_INVALID_HANDLE : NO_ERROR;
}

}  // namespace

APIRET DosCreateSem(USHORT no_exclusive, HSEM* sem, const char* name) {
    if (sem == nullptr || (no_exclusive != CSEM_PRIVATE && no_exclusive != CSEM_PUBLIC)) {
        return ERROR_INVALID_PARAMETER;
    }
    auto semaphore = std::make_shared<Semaphore>();
    semaphore->exclusive = no_exclusive == CSEM_PRIVATE;
    if (name != nullptr && name[0] != '\0') {
        if (APIRET result = take_lock_file(name, &semaphore->lock); result != NO_ERROR) {
            return result;
        }
    }
    const HSEM handle = table().add(std::move(semaphore));
    if (handle == 0) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *sem = handle;
    return NO_ERROR;
}

APIRET DosSemSet(HSEM sem) {
    return change_as_owner(sem, [](Semaphore& semaphore) { semaphore.set = true; });
}

APIRET DosSemClear(HSEM sem) {
    return change_as_owner(sem, [](Semaphore& semaphore) {
        if (semaphore.requests > 1 && !held_by_other(semaphore)) {
            --semaphore.requests;
            return;
        }
        semaphore.set = false;
        semaphore.owner = std::thread::id();
        semaphore.requests = 0;
        semaphore.cleared.notify_all();
    });
}

APIRET DosSemWait(HSEM sem, LONG timeout) {
    std::shared_ptr<Semaphore> semaphore = table().find(sem);
    if (semaphore == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    std::unique_lock lock(semaphore->mutex);
    return wait_for(*semaphore, lock, timeout, [&] { return !semaphore->set; });
}

APIRET DosSemRequest(HSEM sem, LONG timeout) {
    std::shared_ptr<Semaphore> semaphore = table().find(sem);
    if (semaphore == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    std::unique_lock lock(semaphore->mutex);
    if (semaphore->requests > 0 && !held_by_other(*semaphore)) {
        ++semaphore->requests;
        return NO_ERROR;
    }
    if (APIRET result = wait_for(*semaphore, lock, timeout, [&] { return !semaphore->set; });
        result != NO_ERROR) {
        return result;
    }
    semaphore->set = true;
    semaphore->owner = std::this_thread::get_id();
    semaphore->requests = 1;
    return NO_ERROR;
}

APIRET DosCloseSem(HSEM sem) {
    bool requested = false;
    const std::shared_ptr<Semaphore> closing = table().take(sem, [&](Semaphore& semaphore) {
        std::lock_guard state(semaphore.mutex);
        requested = semaphore.requests > 0;
        if (!requested) {
            semaphore.closed = true;
            semaphore.cleared.notify_all();
        }
        return !requested;
    });
    if (closing == nullptr) {
        return requested ? ERROR_SEM_IS_SET : ERROR_INVALID_HANDLE;
    }
    release_lock_file(closing->lock);
    return NO_ERROR;
}
