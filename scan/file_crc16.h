// SPDX-License-Identifier: MIT
// The CRC-16 (crc16.h) of a file's whole content, read in blocks and stopped by clearing the run
// flag scan_active (scan_state.h): file_crc16 for one file, FileCrc16Reader for the files of a
// walk one after another with one buffer.
//
// file_crc16 may run in several threads at once: each call keeps its file and buffer to itself,
// and each reader belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// Results of file_crc16.
constexpr uint16_t FILE_CRC16_DONE = 0;         // read to its end, or stopped: scan_active was 0
constexpr uint16_t FILE_CRC16_OPEN_FAILED = 1;  // missing, no access, or not a regular file
constexpr uint16_t FILE_CRC16_READ_FAILED = 2;  // no read buffer, a read failed, or ended early
constexpr uint16_t FILE_CRC16_ELSEWHERE = 3;  // FileCrc16Reader: on another file system than asked
constexpr uint16_t FILE_CRC16_CHANGED = 4;    // read_at: a link, or not a regular file, once opened

// Folds the whole content of the file at path (a host path, opened as given) into crc, in
// blocks of at most 65,535 bytes. The CRC is updated in place and never reset: the caller sets it
// to 0 first.
// scan_active is tested before every block; once it reads 0 nothing more is read and the result
// is FILE_CRC16_DONE with the bytes folded in so far, so the caller must test scan_active itself.
// FILE_CRC16_OPEN_FAILED: nothing was read and crc is unchanged; devices, pipes and directories
// are refused this way without waiting on them.
// FILE_CRC16_READ_FAILED: no buffer could be had (crc unchanged), or a read failed or delivered
// nothing before the end the file had when it was opened (crc holds the bytes read before).
// A file that grows while it is read is read to the end it had when it was opened.
// Every block read is counted into the scan's tally of bytes read (scan_tally.h).
uint16_t file_crc16(const char* path, uint16_t& crc);

struct FileIo;  // file_crc16_io.h

// Reads files as file_crc16 does, one after another, keeping its read buffer from one file to
// the next: the buffer grows to the block size the longest file so far needed (at most 65,535
// bytes) and is never given back before the reader ends. Each file is opened, checked with one
// fstat and read to the length it had then; a file longer than one block is read with the
// kernel's sequential read-ahead (posix_fadvise). Files to be read next can be hinted: opened
// early, with the kernel asked to start reading them, so that the disk works on them while the
// files before them are read and checked.
class FileCrc16Reader {
  public:
    FileCrc16Reader();                           // through the system's operations
    explicit FileCrc16Reader(const FileIo& io);  // through a copy of io
    ~FileCrc16Reader();
    FileCrc16Reader(const FileCrc16Reader&) = delete;
    FileCrc16Reader& operator=(const FileCrc16Reader&) = delete;

    // As file_crc16. With device given, a file that, once opened, is on another file system
    // (st_dev) is not read: FILE_CRC16_ELSEWHERE, crc unchanged.
    // A file that was hinted is read through the descriptor its hint opened.
    uint16_t read(const char* path, uint16_t& crc, const unsigned long long* device = nullptr);

    // As read, for the file name (one host file name) in the directory open at directory, on the
    // file system device: opened with open_beneath (platform/kernel/open_beneath.h), so never
    // through a symbolic link and never on another file system, and read only when fstat on the
    // opened descriptor says a regular file on device. A name that is now a symbolic link, or
    // anything but a regular file (a directory, device, FIFO or socket), is FILE_CRC16_CHANGED
    // with nothing read: the walk listed it as a regular file. A file of another file system
    // bound over the name is FILE_CRC16_ELSEWHERE.
    uint16_t read_at(int directory, unsigned long long device, const char* name, uint16_t& crc);

    // Opens the file at path as read does and, unless its start is in the page cache already,
    // asks the kernel to read its first hinted_bytes (POSIX_FADV_WILLNEED) while the caller goes
    // on. Hints are taken in order: the read of a
    // hinted path closes the hints made before it that were never read. At most max_hinted are
    // held open (a hint beyond them is dropped), and one that cannot be opened is dropped: the
    // read then opens the file itself, and reports what that open finds.
    void hint(const char* path);

    // hint for the file name in the directory open at directory, opened as read_at opens it. The
    // caller drops the hints of a directory (drop_hints) before it hints names of another one.
    void hint_at(int directory, unsigned long long device, const char* name);

    // Closes every hint not yet read.
    void drop_hints();

    static constexpr size_t max_hinted = 8;
    static constexpr long long hinted_bytes = 1 << 20;

  private:
    struct Hinted {
        std::string path;
        int fd;  // open, owned by the reader
    };
    // The descriptor hinted for path, taken from hinted_ with every hint before it closed, or
    // -1 when path was not hinted (hinted_ unchanged).
    int take_hinted(const char* path);
    // Keeps fd, just opened for path, as a hint, and asks the kernel to read its start; closes it
    // instead when it is not a regular file (on device, when given).
    void keep_hint(const char* path, int fd, const unsigned long long* device);
    // Reads the file open at fd (owned by the call; -1 when the open failed) into crc, as read
    // says, with device as read's; a file that is not a regular file gives not_regular.
    uint16_t read_open(int fd, uint16_t& crc, const unsigned long long* device,
                       uint16_t not_regular);

    std::unique_ptr<const FileIo> io_;   // a copy of the operations given
    std::unique_ptr<uint8_t[]> buffer_;  // size_ bytes, or null before the first file
    size_t size_ = 0;
    std::deque<Hinted> hinted_;  // oldest first, at most max_hinted
};
