// SPDX-License-Identifier: MIT
// The readers of one walk (file_readers.h): a ring of queue_capacity slots under one mutex.
//
// Files are numbered as they are queued. The ring's three counters only grow: queued (the next
// number to queue), taken (the next number a reader takes) and given (the next number the walk
// takes back), with given <= taken <= queued <= given + queue_capacity; file n lives in slot
// n % queue_capacity from its queueing until it is given back. A reader reads a slot's file
// without the mutex: the walk writes a slot only when it queues into it, and it cannot queue
// into a slot whose file has not been given back.
//
// Every hand-over between threads that sleeps costs a wake-up, and a thread of the idle class
// can wait long for one on a busy machine; so the walk sleeps as seldom as it can. While the
// oldest file is not read and some queued file has not been taken, the walk thread takes and
// reads that file itself, with a reader of its own. With nothing left to take it sleeps until the
// oldest take_batch files (or all of them, when fewer are queued) have been read, not only the
// oldest one, and then gives them back one after another without sleeping. And a sleeping reader
// is woken only once wake_batch files wait to be taken, or when the walk has to wait for the
// oldest file: a walk that queues faster than files are read keeps the readers awake anyway.
#include "scan/file_readers.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/threads.h"
#include "scan/scan_state.h"

namespace {

// The idle-time class, 20 levels up within it, as the scan threads run.
constexpr SHORT idle_priority_change = 20;

// The most readers a scan thread takes of the machine's processors by itself.
constexpr uint32_t automatic_readers = 8;

// The files the walk waits for, once it has to sleep, before it takes any back.
constexpr uint64_t take_batch = 16;

// The files waiting to be taken that wake a sleeping reader.
constexpr uint64_t wake_batch = 4;

struct Slot {
    FileToRead file;
    FileRead outcome;
    bool done = false;  // outcome is set
};

}  // namespace

struct ReaderPool {
    ReadFileFunction read = nullptr;
    std::mutex mutex;
    std::condition_variable work;  // a file was queued, or the readers are to stop
    std::condition_variable done;  // a file was read
    std::array<Slot, queue_capacity> slots;
    uint64_t queued = 0;  // guarded by mutex, as every counter and slot's done and outcome
    uint64_t taken = 0;
    uint64_t given = 0;
    uint32_t busy = 0;      // readers working on a file they took
    uint32_t sleeping = 0;  // readers waiting for work
    uint64_t awaited = 0;   // the walk sleeps until the files below this number are read; 0: not
    uint64_t missing = 0;   // the files of [given, awaited) not read yet
    bool settling = false;  // the walk sleeps until busy is 0
    bool stopping = false;
    FileCrc16Reader own;  // the walk thread's, for the files it reads itself
    std::vector<std::thread> threads;
};

namespace {

// Takes the next queued file (taken < queued), reads it with reader without the mutex and marks
// it read, waking the walk when it was the last file it waits for. lock holds the pool's mutex on
// entry and on return.
void read_next(ReaderPool& pool, FileCrc16Reader& reader, std::unique_lock<std::mutex>& lock) {
    const uint64_t number = pool.taken++;
    Slot& slot = pool.slots[number % queue_capacity];
    ++pool.busy;
    lock.unlock();
    FileRead outcome{FILE_CRC16_DONE, 0, false};
    if (scan_active.load() != 0) {
        outcome.read = pool.read(reader, slot.file, outcome.crc);
        outcome.whole = scan_active.load() != 0;
    }
    lock.lock();
    slot.outcome = outcome;
    slot.done = true;
    --pool.busy;
    const bool awaited = number >= pool.given && number < pool.awaited && --pool.missing == 0;
    if (awaited || (pool.settling && pool.busy == 0)) {
        pool.done.notify_one();
    }
}

void run_reader(ReaderPool& pool) {
    DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, idle_priority_change, 0);
    FileCrc16Reader reader;
    std::unique_lock lock(pool.mutex);
    for (;;) {
        ++pool.sleeping;
        pool.work.wait(lock, [&pool] { return pool.stopping || pool.taken < pool.queued; });
        --pool.sleeping;
        if (pool.stopping) {
            return;
        }
        read_next(pool, reader, lock);
    }
}

}  // namespace

FileReaders::FileReaders() = default;

FileReaders::~FileReaders() {
    stop_file_readers(*this);
}

uint16_t read_listed_file(FileCrc16Reader& reader, const FileToRead& file, uint16_t& crc) {
    reader.hint_at(file.directory, file.device, file.name.c_str());
    return reader.read_at(file.directory, file.device, file.name.c_str(), crc);
}

uint16_t start_file_readers(FileReaders& readers, uint32_t count, ReadFileFunction read) {
    stop_file_readers(readers);
    if (count < 2 || count > max_file_readers) {
        return READERS_REFUSED;
    }
    auto pool = std::make_unique<ReaderPool>();
    pool->read = read != nullptr ? read : read_listed_file;
    for (uint32_t i = 0; i < count; ++i) {
        try {
            pool->threads.emplace_back(run_reader, std::ref(*pool));
        } catch (const std::system_error&) {
            break;  // no more threads: those made so far read
        }
    }
    if (pool->threads.empty()) {
        return READERS_FAILED;
    }
    readers.pool = std::move(pool);
    return READERS_STARTED;
}

void queue_file(FileReaders& readers, FileToRead file) {
    ReaderPool& pool = *readers.pool;
    bool wake = false;
    {
        const std::lock_guard lock(pool.mutex);
        Slot& slot = pool.slots[pool.queued % queue_capacity];
        slot.file = std::move(file);
        slot.done = false;
        ++pool.queued;
        wake = pool.sleeping > 0 && pool.queued - pool.taken >= wake_batch;
    }
    if (wake) {
        pool.work.notify_one();
    }
}

FileRead take_file_read(FileReaders& readers) {
    ReaderPool& pool = *readers.pool;
    std::unique_lock lock(pool.mutex);
    const Slot& slot = pool.slots[pool.given % queue_capacity];
    while (!slot.done) {
        if (pool.taken < pool.queued) {
            if (pool.sleeping > 0) {
                pool.work.notify_all();  // the walk waits: every reader is wanted
            }
            read_next(pool, pool.own, lock);
            continue;
        }
        pool.awaited = std::min(pool.queued, pool.given + take_batch);
        pool.missing = 0;
        for (uint64_t number = pool.given; number < pool.awaited; ++number) {
            pool.missing += pool.slots[number % queue_capacity].done ? 0 : 1;
        }
        pool.done.wait(lock, [&pool] { return pool.missing == 0; });
        pool.awaited = 0;
    }
    ++pool.given;
    return slot.outcome;
}

void settle_file_readers(FileReaders& readers) {
    ReaderPool& pool = *readers.pool;
    std::unique_lock lock(pool.mutex);
    // Files not taken by a reader yet are dropped unread; those being read are waited for.
    pool.queued = pool.taken;
    pool.settling = true;
    pool.done.wait(lock, [&pool] { return pool.busy == 0; });
    pool.settling = false;
}

uint32_t files_waiting(const FileReaders& readers) {
    ReaderPool& pool = *readers.pool;
    const std::lock_guard lock(pool.mutex);
    return static_cast<uint32_t>(pool.queued - pool.given);
}

bool file_read_ready(const FileReaders& readers) {
    ReaderPool& pool = *readers.pool;
    const std::lock_guard lock(pool.mutex);
    return pool.slots[pool.given % queue_capacity].done;
}

void stop_file_readers(FileReaders& readers) {
    if (!readers.pool) {
        return;
    }
    ReaderPool& pool = *readers.pool;
    {
        const std::lock_guard lock(pool.mutex);
        pool.stopping = true;
    }
    pool.work.notify_all();
    for (std::thread& thread : pool.threads) {
        thread.join();
    }
    readers.pool.reset();
}

uint32_t readers_per_thread(uint32_t asked, uint32_t threads, long processors) {
    if (asked > 0) {
        return std::min(asked, max_file_readers);
    }
    const auto online = static_cast<uint64_t>(std::max(processors, 1L));
    const uint64_t share = online / std::max<uint64_t>(threads, 1);
    return static_cast<uint32_t>(std::clamp<uint64_t>(share, 1, automatic_readers));
}
