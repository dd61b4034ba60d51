// SPDX-License-Identifier: MIT
// The readers of one walk: a pool of threads that open, read and take the CRC-16 of the files a
// scan thread's walk hands them, while the walk thread looks up the results in the index and gives
// their lines.
//
// The walk queues a directory's files in its listing's order and takes their results back in the
// same order, whatever order the readers finish in: a result is given only once every file queued
// before it has been given. While the walk waits for a result and some queued file has not been
// taken by a reader yet, the walk thread reads that file itself, so it sleeps only when every
// queued file is being read or has been. At most queue_capacity files are queued and not yet taken
// back, so the memory of a walk's readers is bounded by the readers' buffers (one FileCrc16Reader
// each, at most 65,535 bytes) and queue_capacity small records, whatever the tree.
//
// Each reader runs at idle-time priority (DosSetPrty on itself before its first file) and reads
// as FileCrc16Reader::read_at does, with its own reader kept from one file to the next; a read
// stops at its next block once scan_active reads 0, and a file taken from the queue after that is
// not opened at all (FILE_CRC16_DONE with no bytes: the walk tests scan_active itself, as with its
// own reads). The readers never touch the index or the output, and of the tally only count the
// bytes they read: the walk thread does the rest. Signals stay blocked in the readers as in the
// scan thread that starts them (a new thread takes its creator's mask).
//
// Threads: every call but the read function's is made by the one walk thread that started the
// readers; the read function runs in the readers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scan/file_crc16.h"

// One file for the readers: the name (one host file name) in the directory open at directory,
// listed on the file system device. The walk keeps directory open until every file queued in it
// has been taken back (settle_file_readers).
struct FileToRead {
    int directory = -1;
    unsigned long long device = 0;
    std::string name;
};

// The outcome of one file: a FILE_CRC16_ result (file_crc16.h) and the CRC, 0 unless read is
// FILE_CRC16_DONE.
struct FileRead {
    uint16_t read = FILE_CRC16_OPEN_FAILED;
    uint16_t crc = 0;
    bool whole = false;  // scan_active still read 1 when the read ended: the outcome holds
};

// How a reader reads one file with its own reader: gives the FILE_CRC16_ result and folds the
// content into crc (0 on entry). read_listed_file is the scan's; tests give their own.
using ReadFileFunction = uint16_t (*)(FileCrc16Reader& reader, const FileToRead& file,
                                      uint16_t& crc);

// The scan's read of one file: FileCrc16Reader::read_at, with its checks on the open file and its
// sequential read-ahead for a file longer than one block. A reader reads its file at once, so
// its start is not hinted to the kernel first: a hint just before the read overlaps nothing and
// costs a probe and a call (the walk that reads itself hints the files ahead of the one it reads).
uint16_t read_listed_file(FileCrc16Reader& reader, const FileToRead& file, uint16_t& crc);

struct ReaderPool;  // file_readers.cpp

// The readers of one walk; empty (no pool) until start_file_readers, and after
// stop_file_readers. Ending it stops and waits for its readers.
struct FileReaders {
    FileReaders();
    ~FileReaders();
    FileReaders(const FileReaders&) = delete;
    FileReaders& operator=(const FileReaders&) = delete;

    std::unique_ptr<ReaderPool> pool;
};

// The most files queued and not yet taken back, for any number of readers.
constexpr uint32_t queue_capacity = 64;

// The most readers a walk takes (--jobs).
constexpr uint32_t max_file_readers = 32;

// Results of start_file_readers.
constexpr uint16_t READERS_STARTED = 0;  // count readers run
constexpr uint16_t READERS_REFUSED = 1;  // count is below 2 or above max_file_readers: no pool
constexpr uint16_t READERS_FAILED = 2;   // no thread could be made: no pool

// Starts count readers, each reading with read (null: read_listed_file). A reader that cannot be
// made is left out as long as one runs. Any earlier pool of readers is stopped first.
uint16_t start_file_readers(FileReaders& readers, uint32_t count, ReadFileFunction read = nullptr);

// Queues file for the next free reader. Only while fewer than queue_capacity files are queued and
// not taken back.
void queue_file(FileReaders& readers, FileToRead file);

// Gives the outcome of the oldest file queued and not taken back, once it is read; meanwhile the
// calling thread reads queued files no reader has taken. Only while one is queued.
FileRead take_file_read(FileReaders& readers);

// The number of files queued and not taken back.
uint32_t files_waiting(const FileReaders& readers);

// Whether the oldest file queued and not taken back is read, so take_file_read gives it at once.
// Only while one is queued.
bool file_read_ready(const FileReaders& readers);

// Drops the queued files no reader has taken, unread, and waits until no reader works on a file:
// the files left are read, for take_file_read to give, and none is being read in its directory.
// Once scan_active reads 0 this ends at the readers' next block.
void settle_file_readers(FileReaders& readers);

// Stops the readers (after their current file, which stops at its next block once scan_active
// reads 0) and waits for them to end; the pool is then empty.
void stop_file_readers(FileReaders& readers);

// The readers for each scan thread: asked when it is above 0 (at most max_file_readers);
// otherwise the online processors shared among the threads of the scan, at most 8 each and at
// least 1. 1 means the walk reads its files itself, without readers.
uint32_t readers_per_thread(uint32_t asked, uint32_t threads, long processors);
