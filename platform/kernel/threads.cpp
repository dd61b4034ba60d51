// SPDX-License-Identifier: MIT
// Threads over pthreads, each with a record in a table of threads not yet waited for (rules in
// threads.h).
#include "platform/kernel/threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/kernel/handle_table.h"

namespace {

constexpr size_t smallest_stack = 64 * 1024;

// The kernel's I/O priority interface (linux/ioprio.h): class in the top bits of the value.
constexpr int ioprio_who_thread = 1;  // IOPRIO_WHO_PROCESS: a single thread by its kernel id
constexpr int ioprio_class_shift = 13;
constexpr int ioprio_class_best_effort = 2;
constexpr int ioprio_class_idle = 3;
constexpr int ioprio_best_effort_default = 4;  // the normal level within best effort

struct ThreadRecord {
    ThreadFunction function = nullptr;
    void* argument = nullptr;
    pthread_t handle{};  // written before the record enters the table, read only after

    // The thread is alive (its kernel id is its own) from when it sets kernel_id until it sets
    // ended, and it sets both under mutex; so whoever holds mutex and sees a kernel id and not
    // ended may change that thread's priority.
    std::mutex mutex;
    pid_t kernel_id = 0;                     // guarded by mutex
    bool ended = false;                      // guarded by mutex
    USHORT priority_class = PRTYC_NOCHANGE;  // guarded by mutex; the last class asked for
};

// Threads not yet waited for.
using ThreadTable = HandleTable<TID, ThreadRecord, std::numeric_limits<TID>::max()>;

ThreadTable& table() {
    return ThreadTable::leaked();
}

bool is_calling_thread(const ThreadRecord& record) {
    return pthread_equal(record.handle, pthread_self()) != 0;
}

pid_t calling_kernel_id() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Applies a class to one live thread; refusals by the kernel are ignored (threads.h).
void apply_class(pid_t kernel_id, USHORT priority_class) {
    if (priority_class == PRTYC_NOCHANGE) {
        return;
    }
    bool idle = priority_class == PRTYC_IDLETIME;
    sched_param parameters{};
    sched_setscheduler(kernel_id, idle ? SCHED_IDLE : SCHED_OTHER, &parameters);
    int io_priority =
        idle ? ioprio_class_idle << ioprio_class_shift
             : (ioprio_class_best_effort << ioprio_class_shift) | ioprio_best_effort_default;
    syscall(SYS_ioprio_set, ioprio_who_thread, kernel_id, io_priority);
}

// Marks the record ended however the thread's function is left (returning, or DosExit with
// EXIT_THREAD unwinding through here).
struct EndMark {
    ThreadRecord& record;
    ~EndMark() {
        std::lock_guard lock(record.mutex);
        record.ended = true;
    }
};

void* run_thread(void* raw) {
    ThreadRecord& record = *static_cast<ThreadRecord*>(raw);
    {
        std::lock_guard lock(record.mutex);
        record.kernel_id = calling_kernel_id();
        apply_class(record.kernel_id, record.priority_class);
    }
    EndMark mark{record};
    record.function(record.argument);
    return nullptr;
}

size_t stack_bytes(ULONG asked) {
    long minimum = sysconf(_SC_THREAD_STACK_MIN);
    long page = sysconf(_SC_PAGESIZE);
    size_t bytes =
        std::max({size_t{asked}, smallest_stack, static_cast<size_t>(std::max(minimum, 0L))});
    size_t unit = page > 0 ? static_cast<size_t>(page) : 4096;
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

APIRET begin_thread(ThreadFunction function, void* argument, ULONG stack_size, TID* tid) {
    if (function == nullptr || tid == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    auto record = std::make_shared<ThreadRecord>();
    record->function = function;
    record->argument = argument;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    // Made with a number sure to be free, so that a thread never runs without its record.
    const TID made = table().add_made([&]() -> std::shared_ptr<ThreadRecord> {
        if (pthread_attr_setstacksize(&attributes, stack_bytes(stack_size)) != 0 ||
            pthread_create(&record->handle, &attributes, run_thread, record.get()) != 0) {
            return nullptr;
        }
        return std::move(record);
    });
    pthread_attr_destroy(&attributes);
    if (made == 0) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *tid = made;
    return NO_ERROR;
}

APIRET wait_thread(TID tid) {
    const std::shared_ptr<ThreadRecord> record =
        table().take(tid, [](const ThreadRecord& taken) { return !is_calling_thread(taken); });
    if (record == nullptr) {
        return ERROR_INVALID_THREADID;
    }
    pthread_join(record->handle, nullptr);
    return NO_ERROR;
}

void wait_all_threads() {
    for (;;) {
        const TID next = table().first_where(
            [](const ThreadRecord& record) { return !is_calling_thread(record); });
        if (next == 0 || wait_thread(next) != NO_ERROR) {
            return;
        }
    }
}

APIRET DosSetPrty(USHORT scope, USHORT priority_class, SHORT delta, TID tid) {
    if (scope != PRTYS_THREAD) {
        return ERROR_INVALID_SCOPE;
    }
    if (priority_class != PRTYC_NOCHANGE && priority_class != PRTYC_IDLETIME &&
        priority_class != PRTYC_REGULAR) {
        return ERROR_INVALID_PRIORITY_CLASS;
    }
    if (delta < -31 || delta > 31) {
        return ERROR_INVALID_PRIORITY_DELTA;
    }
    if (tid == 0) {
        apply_class(calling_kernel_id(), priority_class);
        return NO_ERROR;
    }
    const std::shared_ptr<ThreadRecord> record = table().find(tid);
    if (record == nullptr) {
        return ERROR_INVALID_THREADID;
    }
    std::lock_guard lock(record->mutex);
    if (priority_class != PRTYC_NOCHANGE) {
        record->priority_class = priority_class;
    }
    if (record->kernel_id != 0 && !record->ended) {
        apply_class(record->kernel_id, priority_class);
    }
    return NO_ERROR;
}
