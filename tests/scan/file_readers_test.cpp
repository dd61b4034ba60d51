// SPDX-License-Identifier: MIT
// The walk's file readers: how many each scan thread takes, outcomes given back in the order the
// files were queued whatever order the readers finish in (the pool alone, and whole scans whose
// lines and index match those of a walk that reads itself), and a Cancel while every reader is
// busy.
#include "scan/file_readers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scan/scan_state.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

// The longest a test waits for the readers to reach a point; only a fault gets near it.
constexpr auto guard = std::chrono::seconds(30);

TEST(ReadersPerThread, AskedOrSharedProcessorsAtMostEightEach) {
    struct Case {
        uint32_t asked, threads;
        long processors;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 1, 15, 8},   // one thread takes at most 8
        {0, 1, 4, 4},    // ... and no more than the processors
        {0, 3, 15, 5},   // three threads share them
        {0, 2, 3, 1},    // a share below 2 is the walk reading itself
        {0, 30, 15, 1},  // more threads than processors
        {0, 1, 1, 1},
        {0, 1, -1, 1},  // sysconf failed
        {0, 0, 4, 4},
        {1, 1, 15, 1},
        {12, 3, 4, 12},  // asked beats the processors
        {99, 1, 4, max_file_readers},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readers_per_thread(c.asked, c.threads, c.processors), c.expected)
            << c.asked << " asked, " << c.threads << " threads, " << c.processors << " processors";
    }
}

TEST(FileReaders, OnlyTwoToTheMostReadersMakeAPool) {
    FileReaders readers;
    for (const uint32_t count : {0U, 1U, max_file_readers + 1}) {
        EXPECT_EQ(start_file_readers(readers, count), READERS_REFUSED) << count;
        EXPECT_FALSE(readers.pool) << count;
    }
    EXPECT_EQ(start_file_readers(readers, 2), READERS_STARTED);
    EXPECT_TRUE(readers.pool);
    stop_file_readers(readers);
    EXPECT_FALSE(readers.pool);
}

// A reader that finishes the files of a set in reverse: the read of a name of the set waits until
// every name above it has been read; a name outside the set is read at once. With as many readers
// as names all are in flight at once, so none waits for a file nobody reads.
struct ReverseReads {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> names;      // the names being read, each left until it is read
    std::vector<std::string> finish;  // the names in the order their reads ended
};

ReverseReads& reverse_reads() {
    static ReverseReads reads;
    return reads;
}

void expect_reverse(const std::set<std::string>& names) {
    ReverseReads& reads = reverse_reads();
    const std::lock_guard lock(reads.mutex);
    reads.names = names;
    reads.finish.clear();
}

uint16_t read_in_reverse(FileCrc16Reader& reader, const FileToRead& file, uint16_t& crc) {
    ReverseReads& reads = reverse_reads();
    std::unique_lock lock(reads.mutex);
    const bool in_set = reads.names.count(file.name) != 0;
    reads.changed.wait_for(lock, guard,
                           [&] { return !in_set || *reads.names.rbegin() == file.name; });
    lock.unlock();
    const uint16_t read =
        file.directory < 0 ? FILE_CRC16_DONE : read_listed_file(reader, file, crc);
    if (file.directory < 0) {
        crc = static_cast<uint16_t>(std::stoi(file.name));
    }
    if (in_set) {
        lock.lock();
        reads.names.erase(file.name);
        reads.finish.push_back(file.name);
        reads.changed.notify_all();
    }
    return read;
}

TEST(FileReaders, OutcomesComeBackInQueueOrderWhenReadersFinishInReverse) {
    const std::vector<std::string> names = {"10", "11", "12", "13", "14"};
    expect_reverse({names.begin(), names.end()});
    scan_active = 1;
    FileReaders readers;
    ASSERT_EQ(start_file_readers(readers, static_cast<uint32_t>(names.size()), read_in_reverse),
              READERS_STARTED);
    for (const std::string& name : names) {
        queue_file(readers, FileToRead{-1, 0, name});
    }
    for (const std::string& name : names) {
        const FileRead read = take_file_read(readers);
        EXPECT_EQ(read.read, FILE_CRC16_DONE);
        EXPECT_EQ(read.crc, std::stoi(name));
    }
    stop_file_readers(readers);
    scan_active = 0;
    EXPECT_EQ(reverse_reads().finish, std::vector<std::string>(names.rbegin(), names.rend()));
}

// A read that gives the file's number as its CRC, after a pause that differs from file to file
// (none, a yield, or a short sleep), so that readers finish out of order and the ring's slots are
// reused while others are being read.
uint16_t read_number_after_a_pause(FileCrc16Reader& /*reader*/, const FileToRead& file,
                                   uint16_t& crc) {
    const int number = std::stoi(file.name);
    switch (number % 7) {
        case 0:
            std::this_thread::sleep_for(std::chrono::microseconds(number % 200));
            break;
        case 3:
            std::this_thread::yield();
            break;
        default:
            break;
    }
    crc = static_cast<uint16_t>(number);
    return FILE_CRC16_DONE;
}

// Files pass through the ring many times over, queued and taken back as the walk does (at most
// queue_capacity waiting, what is read given at once): every outcome is its own file's, in the
// order queued; a settle at the end drops what no reader has taken, and gives what was read.
TEST(FileReaders, ManyTurnsOfTheRingGiveEachFileItsOwnOutcomeInOrder) {
    constexpr int files = 20000;
    scan_active = 1;
    FileReaders readers;
    ASSERT_EQ(start_file_readers(readers, 8, read_number_after_a_pause), READERS_STARTED);
    int given = 0;
    const auto take_one = [&] {
        const FileRead read = take_file_read(readers);
        EXPECT_EQ(read.read, FILE_CRC16_DONE) << given;
        EXPECT_TRUE(read.whole) << given;
        EXPECT_EQ(read.crc, static_cast<uint16_t>(given)) << given;
        ++given;
    };
    for (int queued = 0; queued < files; ++queued) {
        while (files_waiting(readers) >= queue_capacity) {
            take_one();
        }
        queue_file(readers, FileToRead{-1, 0, std::to_string(queued)});
        while (files_waiting(readers) > 0 && file_read_ready(readers)) {
            take_one();
        }
    }
    while (files_waiting(readers) > queue_capacity / 2) {
        take_one();
    }
    for (int queued = files; queued < files + static_cast<int>(queue_capacity) / 2; ++queued) {
        queue_file(readers, FileToRead{-1, 0, std::to_string(queued)});
    }
    settle_file_readers(readers);
    // After the settle each file left is either read whole, in its turn, or dropped: once one is
    // dropped, every one after it is too.
    bool dropped = false;
    while (files_waiting(readers) > 0) {
        const FileRead read = take_file_read(readers);
        if (!read.whole) {
            dropped = true;
        } else {
            EXPECT_FALSE(dropped) << given;
            EXPECT_EQ(read.crc, static_cast<uint16_t>(given)) << given;
        }
        ++given;
    }
    stop_file_readers(readers);
    scan_active = 0;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using ScanReaders = ScanTest;

// The same tree scanned by a walk that reads its files itself and by readers that finish in
// reverse: the same lines in the same order, and the same index byte for byte.
TEST_F(ScanReaders, ReadersFinishingInReverseGiveTheLinesAndIndexOfOneReader) {
    std::set<std::string> names;
    for (int i = 0; i < 7; ++i) {
        const std::string name = "F" + std::to_string(i) + ".EXE";
        write_file(drive('C') / name,
                   std::string(static_cast<size_t>(i) * 70000 + 1, static_cast<char>('a' + i)));
        names.insert(name);
    }
    write_file(drive('C') / "SUB" / "G.EXE", "below");
    fs::create_directory(drive('C') / "SUB" / "D.EXE");  // a directory is never a file

    request_.readers = 1;
    const ScanRecord alone = scan(false);
    const std::string index_alone = bytes_of(work() / "fileward.idx");

    const fs::path again = root_ / "again";
    fs::create_directories(again);
    fs::current_path(again);
    expect_reverse(names);  // the root's seven files; SUB's is read at once
    request_.readers = 7;
    request_.read_file = read_in_reverse;
    const ScanRecord pooled = scan(false);

    EXPECT_EQ(pooled.status, alone.status);
    EXPECT_EQ(pooled.errors, alone.errors);
    EXPECT_EQ(bytes_of(again / "fileward.idx"), index_alone);
    EXPECT_EQ(reverse_reads().finish, std::vector<std::string>(names.rbegin(), names.rend()));
}

// Readers that are all busy when the scan is cancelled: every read stops, the files queued behind
// them are not read, no file counts or gets into the index, and the scan ends.
struct BusyReads {
    std::mutex mutex;
    std::condition_variable changed;
    int busy = 0;
};

BusyReads& busy_reads() {
    static BusyReads reads;
    return reads;
}

uint16_t read_once_cancelled(FileCrc16Reader& reader, const FileToRead& file, uint16_t& crc) {
    BusyReads& reads = busy_reads();
    std::unique_lock lock(reads.mutex);
    ++reads.busy;
    reads.changed.notify_all();
    reads.changed.wait_for(lock, guard, [] { return scan_active.load() == 0; });
    lock.unlock();
    return read_listed_file(reader, file, crc);
}

TEST_F(ScanReaders, CancelWithEveryReaderBusyStopsTheScanWithoutAFile) {
    for (int i = 0; i < 12; ++i) {
        write_file(drive('C') / ("F" + std::to_string(i) + ".EXE"), std::string(200000, 'x'));
    }
    busy_reads().busy = 0;
    int busy_at_cancel = 0;  // the four readers, and the walk thread when it reads too
    request_.readers = 4;
    request_.read_file = read_once_cancelled;
    const ScanRecord cancelled = scan(false, [&busy_at_cancel] {
        BusyReads& reads = busy_reads();
        std::unique_lock lock(reads.mutex);
        reads.changed.wait_for(lock, guard, [&reads] { return reads.busy >= 4; });
        busy_at_cancel = reads.busy;
        scan_active = 0;
        reads.changed.notify_all();
    });
    EXPECT_GE(busy_at_cancel, 4);
    // Only the reads under way at the Cancel (the readers' and the walk thread's) were begun: the
    // other queued files were dropped unread.
    EXPECT_LE(busy_reads().busy, 5);
    EXPECT_EQ(cancelled.status,
              (Lines{"Thread started for *.EXE", "Finished thread for *.EXE - 0 files scanned"}));
    EXPECT_TRUE(cancelled.errors.empty());

    request_.readers = 1;
    request_.read_file = nullptr;
    const ScanRecord next = scan(false);
    EXPECT_EQ(next.status.size(), 14U);  // every file is new: none was entered before
}

}  // namespace
}  // namespace scan_test
