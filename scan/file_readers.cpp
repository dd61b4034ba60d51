// SPDX-License-Identifier: MIT
// The readers of one walk (file_readers.h): a ring of queue_capacity slots, handed over through
// atomic counters and a done flag per slot, so that a file passes from the walk to a reader and
// back without a lock in the usual case.
//
// Files are numbered as they are queued. The ring's three counters only grow: queued (the next
// number to queue; only the walk writes it), taken (the next number to read; a reader, or the
// walk, claims a number by moving it on by one with a compare-and-swap while it is below queued)
// and given (the next number the walk takes back; only the walk touches it), with given <= taken
// <= queued <= given + queue_capacity. File n lives in slot n % queue_capacity from its queueing
// until it is given back. The walk fills a slot and then publishes it by moving queued on
// (release); a reader that claims it (acquire) reads the file without any lock, writes the
// outcome and then sets the slot's done flag (release), which the walk reads (acquire) before it
// takes the outcome. The walk fills a slot only when the file before in it has been given back,
// so a slot is never written while another thread reads it.
//
// A reader that finds nothing to claim spins for spin_time before it sleeps on the mutex's
// condition: with files queued every few microseconds a reader that slept would cost the walk a
// wake-up per file or two, which is dearer than the file. A sleeping reader is woken only once
// wake_batch files wait to be claimed, or when the walk has to wait for its oldest file. The
// walk itself sleeps as seldom as it can: while its oldest file is not read and some queued file
// is not claimed, it claims and reads that file itself, with a reader of its own. With nothing
// left to claim it sleeps until the oldest take_batch files (or all of them, when fewer are
// queued) have been read, not only the oldest one, and then gives them back one after another.
//
// Sleeping and waking go through the mutex in the classic way of a flag and a check: a thread
// that is going to sleep announces it (sleeping, walk_waiting, settling) before it checks its
// condition under the mutex, and a thread that changes what the condition reads checks the
// announcement after its change; both with sequentially consistent operations, so that one of
// the two always sees the other and no wake-up is lost.
#include "scan/file_readers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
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

// The files waiting to be claimed that wake a sleeping reader.
constexpr uint64_t wake_batch = 4;

// How long a reader with nothing to read looks for a new file before it sleeps.
constexpr auto spin_time = std::chrono::microseconds(50);

struct Slot {
    FileToRead file;
    FileRead outcome;
    std::atomic<bool> done{false};  // outcome is set
};

}  // namespace

struct ReaderPool {
    ReadFileFunction read = nullptr;
    std::array<Slot, queue_capacity> slots;
    std::atomic<uint64_t> queued{0};
    std::atomic<uint64_t> taken{0};
    uint64_t given = 0;             // the walk's alone
    std::atomic<uint32_t> busy{0};  // readers claiming or reading a file
    std::atomic<bool> stopping{false};

    std::mutex mutex;                       // for sleeping and waking only
    std::condition_variable work;           // a file was queued, or the readers are to stop
    std::condition_variable done;           // a file the walk waits for was read, or busy fell to 0
    std::atomic<uint32_t> sleeping{0};      // readers asleep on work, or about to be
    std::atomic<bool> walk_waiting{false};  // the walk sleeps until awaited files are read
    std::atomic<bool> settling{false};      // the walk sleeps until busy is 0
    uint64_t waited_from = 0;  // guarded by mutex: the walk waits for [waited_from, awaited)
    uint64_t awaited = 0;
    uint64_t missing = 0;  // guarded by mutex: those of them not read, as far as counted

    FileCrc16Reader own;  // the walk thread's, for the files it reads itself
    std::vector<std::thread> threads;
};

namespace {

// Claims the next queued file that no one has claimed: true with its number.
bool claim(ReaderPool& pool, uint64_t& number) {
    uint64_t next = pool.taken.load();
    while (next < pool.queued.load()) {
        if (pool.taken.compare_exchange_weak(next, next + 1)) {
            number = next;
            return true;
        }
    }
    return false;
}

// Reads file number (claimed) with reader and marks it read; wakes the walk when it waits for
// it.
void read_claimed(ReaderPool& pool, FileCrc16Reader& reader, uint64_t number) {
    Slot& slot = pool.slots[number % queue_capacity];
    FileRead outcome{FILE_CRC16_DONE, 0, false};
    if (scan_active.load() != 0) {
        outcome.read = pool.read(reader, slot.file, outcome.crc);
        outcome.whole = scan_active.load() != 0;
    }
    slot.outcome = outcome;
    slot.done.store(true);
    if (pool.walk_waiting.load()) {
        const std::lock_guard lock(pool.mutex);
        if (number >= pool.waited_from && number < pool.awaited && pool.missing > 0 &&
            --pool.missing == 0) {
            pool.done.notify_one();
        }
    }
}

// Marks a reader's claim or read over; wakes a settling walk when it was the last.
void end_busy(ReaderPool& pool) {
    if (pool.busy.fetch_sub(1) == 1 && pool.settling.load()) {
        const std::lock_guard lock(pool.mutex);
        pool.done.notify_one();
    }
}

bool work_to_claim(const ReaderPool& pool) {
    return pool.taken.load() < pool.queued.load();
}

// Looks for a file to claim for spin_time, or until the readers are to stop.
void spin_for_work(const ReaderPool& pool) {
    const auto until = std::chrono::steady_clock::now() + spin_time;
    while (!work_to_claim(pool) && !pool.stopping.load() &&
           std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
}

void run_reader(ReaderPool& pool) {
    DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, idle_priority_change, 0);
    FileCrc16Reader reader;
    while (!pool.stopping.load()) {
        pool.busy.fetch_add(1);
        uint64_t number = 0;
        if (claim(pool, number)) {
            read_claimed(pool, reader, number);
            end_busy(pool);
            continue;
        }
        end_busy(pool);
        spin_for_work(pool);
        if (work_to_claim(pool)) {
            continue;
        }
        pool.sleeping.fetch_add(1);
        {
            std::unique_lock lock(pool.mutex);
            pool.work.wait(lock, [&pool] { return pool.stopping.load() || work_to_claim(pool); });
        }
        pool.sleeping.fetch_sub(1);
    }
}

// Wakes every sleeping reader.
void wake_readers(ReaderPool& pool) {
    if (pool.sleeping.load() > 0) {
        const std::lock_guard lock(pool.mutex);
        pool.work.notify_all();
    }
}

}  // namespace

FileReaders::FileReaders() = default;

FileReaders::~FileReaders() {
    stop_file_readers(*this);
}

uint16_t read_listed_file(FileCrc16Reader& reader, const FileToRead& file, uint16_t& crc) {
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
    const uint64_t number = pool.queued.load();
    Slot& slot = pool.slots[number % queue_capacity];
    slot.file = std::move(file);
    slot.done.store(false);
    pool.queued.store(number + 1);
    if (pool.sleeping.load() > 0 && number + 1 - pool.taken.load() >= wake_batch) {
        const std::lock_guard lock(pool.mutex);
        pool.work.notify_one();
    }
}

FileRead take_file_read(FileReaders& readers) {
    ReaderPool& pool = *readers.pool;
    const Slot& slot = pool.slots[pool.given % queue_capacity];
    while (!slot.done.load()) {
        uint64_t number = 0;
        if (claim(pool, number)) {
            wake_readers(pool);  // the walk waits: every reader is wanted
            read_claimed(pool, pool.own, number);
            continue;
        }
        std::unique_lock lock(pool.mutex);
        pool.waited_from = pool.given;
        pool.awaited = std::min(pool.queued.load(), pool.given + take_batch);
        pool.walk_waiting.store(true);
        pool.missing = 0;
        for (uint64_t n = pool.given; n < pool.awaited; ++n) {
            pool.missing += pool.slots[n % queue_capacity].done.load() ? 0 : 1;
        }
        pool.done.wait(lock, [&pool] { return pool.missing == 0; });
        pool.walk_waiting.store(false);
    }
    ++pool.given;
    return slot.outcome;
}

void settle_file_readers(FileReaders& readers) {
    ReaderPool& pool = *readers.pool;
    // Files no reader has claimed yet are claimed here and dropped unread: their outcome is that
    // of a read the stop left undone.
    uint64_t first = pool.taken.load();
    const uint64_t end = pool.queued.load();
    while (!pool.taken.compare_exchange_weak(first, end)) {
    }
    for (uint64_t number = first; number < end; ++number) {
        Slot& slot = pool.slots[number % queue_capacity];
        slot.outcome = FileRead{};
        slot.done.store(true);
    }
    // Those being read are waited for.
    pool.settling.store(true);
    {
        std::unique_lock lock(pool.mutex);
        pool.done.wait(lock, [&pool] { return pool.busy.load() == 0; });
    }
    pool.settling.store(false);
}

uint32_t files_waiting(const FileReaders& readers) {
    const ReaderPool& pool = *readers.pool;
    return static_cast<uint32_t>(pool.queued.load() - pool.given);
}

bool file_read_ready(const FileReaders& readers) {
    const ReaderPool& pool = *readers.pool;
    return pool.slots[pool.given % queue_capacity].done.load();
}

void stop_file_readers(FileReaders& readers) {
    if (!readers.pool) {
        return;
    }
    ReaderPool& pool = *readers.pool;
    pool.stopping.store(true);
    {
        const std::lock_guard lock(pool.mutex);
        pool.work.notify_all();
    }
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
