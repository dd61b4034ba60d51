// SPDX-License-Identifier: MIT
// file_crc16: the CRC of whole files, the size of its read buffer, and how it ends on a missing
// file, a device, a cleared run flag, a failing read and a file that shrinks or grows meanwhile;
// the walk's reader: one buffer for many files, a file of another file system left unread, and
// files hinted ahead of their reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scan/crc16_methods.h"
#include "scan/file_crc16.h"
#include "scan/file_crc16_io.h"
#include "scan/scan_state.h"
#include "scan/scan_tally.h"
#include "scan_test_support.h"

namespace {

uint16_t crc_of(uint16_t start, const std::vector<uint8_t>& bytes, size_t n) {
    return crc16_bytewise(start, bytes.data(), n);
}

// The system's operations, recording every buffer size asked for and every read.
class FileCrc16Test : public ::testing::Test {
  protected:
    void SetUp() override { scan_active = 1; }
    void TearDown() override { scan_active = 0; }

    FileIo recording_io() {
        FileIo io = system_file_io();
        io.allocate = [this, allocate = io.allocate](size_t wanted) {
            buffer_requests.push_back(wanted);
            return allocate(wanted);
        };
        io.read = [this](int fd, void* buffer, size_t size) {
            read_sizes.push_back(size);
            return ::read(fd, buffer, size);
        };
        return io;
    }

    // recording_io with `after` called after each read, with the number of reads so far.
    FileIo io_with_after_read(std::function<void(size_t reads)> after) {
        FileIo io = recording_io();
        io.read = [read = io.read, after = std::move(after), this](int fd, void* buffer,
                                                                   size_t size) {
            const ssize_t got = read(fd, buffer, size);
            after(read_sizes.size());
            return got;
        };
        return io;
    }

    TempTree dir;
    std::vector<size_t> buffer_requests;
    std::vector<size_t> read_sizes;
};

TEST_F(FileCrc16Test, GivesPublishedCheckValues) {
    for (const Crc16CheckValue& c : crc16_check_values) {
        SCOPED_TRACE(c.text);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.text);
        const std::string path = dir.write("check", {bytes, bytes + std::strlen(c.text)});
        uint16_t crc = 0;
        EXPECT_EQ(file_crc16(path.c_str(), crc), FILE_CRC16_DONE);
        EXPECT_EQ(crc, c.crc);
    }
}

// Files up to 64,000 bytes take a buffer of their own length and one read; longer ones a buffer
// of 65,535 bytes. The CRC is folded into the caller's value across the block boundaries.
TEST_F(FileCrc16Test, BufferFollowsFileLengthAndBlocksCoverTheWholeFile) {
    const struct {
        size_t length;
        size_t buffer;
        std::vector<size_t> reads;
    } cases[] = {
        {0, 1, {}},
        {1, 1, {1}},
        {64000, 64000, {64000}},
        {64001, 65535, {64001}},
        {65535, 65535, {65535}},
        {65536, 65535, {65535, 1}},
        {200000, 65535, {65535, 65535, 65535, 3395}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        buffer_requests.clear();
        read_sizes.clear();
        const std::vector<uint8_t> content = random_bytes(c.length, 3);
        const std::string path = dir.write("sized", content);
        uint16_t crc = 0x5A5A;
        EXPECT_EQ(file_crc16_with(path.c_str(), crc, recording_io()), FILE_CRC16_DONE);
        EXPECT_EQ(crc, crc_of(0x5A5A, content, content.size()));
        EXPECT_EQ(buffer_requests, std::vector<size_t>{c.buffer});
        EXPECT_EQ(read_sizes, c.reads);
    }
}

// A walk's reader keeps its buffer from file to file and asks for a larger one only when a file
// needs a longer block than it holds; every file is still read in the blocks a single call takes.
TEST_F(FileCrc16Test, ReaderKeepsOneBufferAndGrowsItOnlyForLongerBlocks) {
    const struct {
        size_t length;
        std::vector<size_t> reads;
    } files[] = {
        {1000, {1000}},   {500, {500}}, {200000, {65535, 65535, 65535, 3395}},
        {64000, {64000}}, {0, {}},
    };
    FileCrc16Reader reader(recording_io());
    for (const auto& file : files) {
        SCOPED_TRACE(file.length);
        read_sizes.clear();
        const std::vector<uint8_t> content = random_bytes(file.length, 13);
        const std::string path = dir.write("walked", content);
        uint16_t crc = 0;
        EXPECT_EQ(reader.read(path.c_str(), crc), FILE_CRC16_DONE);
        EXPECT_EQ(crc, crc_of(0, content, content.size()));
        EXPECT_EQ(read_sizes, file.reads);
    }
    EXPECT_EQ(buffer_requests, (std::vector<size_t>{1000, 65535}));
}

// A file whose directory lists it on the walk's file system but that is, once opened, on another
// (a file bound over it) is not one of the walk's files: nothing is read and crc stays.
TEST_F(FileCrc16Test, ReaderLeavesAFileOfAnotherFileSystemUnread) {
    const std::vector<uint8_t> content = random_bytes(1000, 14);
    const std::string path = dir.write("mounted", content);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    FileCrc16Reader reader(recording_io());
    const unsigned long long elsewhere = status.st_dev + 1;
    uint16_t crc = 0x1234;
    EXPECT_EQ(reader.read(path.c_str(), crc, &elsewhere), FILE_CRC16_ELSEWHERE);
    EXPECT_EQ(crc, 0x1234);
    EXPECT_TRUE(read_sizes.empty());
    const unsigned long long here = status.st_dev;
    crc = 0;
    EXPECT_EQ(reader.read(path.c_str(), crc, &here), FILE_CRC16_DONE);
    EXPECT_EQ(crc, crc_of(0, content, content.size()));
}

// Hinted files are opened once, by their hint, and read through it; a read of a later hinted
// file closes the hints before it, so their files are opened afresh when read after all; a hint
// that cannot be opened leaves the read to report the file; no more hints are held than allowed.
TEST_F(FileCrc16Test, HintedFilesAreOpenedOnceAndTakenInOrder) {
    int opens = 0;
    FileIo io = recording_io();
    io.open = [&opens, open = io.open](const char* path, int flags) {
        ++opens;
        return open(path, flags);
    };
    FileCrc16Reader reader(io);
    std::vector<std::string> paths;
    std::vector<uint16_t> crcs;
    for (int i = 0; i < 12; ++i) {
        const std::vector<uint8_t> content = random_bytes(3000 + 100 * i, 20 + i);
        paths.push_back(dir.write("f" + std::to_string(i), content));
        crcs.push_back(crc_of(0, content, content.size()));
    }
    const auto read_crc = [&](int i) {
        uint16_t crc = 0;
        EXPECT_EQ(reader.read(paths[i].c_str(), crc), FILE_CRC16_DONE) << i;
        return crc;
    };
    for (const int i : {0, 1, 2}) {
        reader.hint(paths[i].c_str());
    }
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(read_crc(0), crcs[0]);
    EXPECT_EQ(read_crc(2), crcs[2]);  // closes the hint of file 1
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(read_crc(1), crcs[1]);
    EXPECT_EQ(opens, 4);

    const std::string missing = dir.path() + "/missing";
    reader.hint(missing.c_str());
    uint16_t crc = 0x77;
    EXPECT_EQ(reader.read(missing.c_str(), crc), FILE_CRC16_OPEN_FAILED);
    EXPECT_EQ(crc, 0x77);

    opens = 0;
    for (int i = 0; i < 12; ++i) {
        reader.hint(paths[i].c_str());
    }
    EXPECT_EQ(opens, static_cast<int>(FileCrc16Reader::max_hinted));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(read_crc(i), crcs[i]);
    }
    EXPECT_EQ(opens, 12);
}

// Below a directory the reader reads only a regular file of the directory's file system: a link,
// a FIFO or a directory in a listed file's place is a change, hinted or not, and nothing is read
// (a FIFO would otherwise be read, and a link followed out of the directory).
TEST_F(FileCrc16Test, ReadAtReadsOnlyARegularFileInItsDirectory) {
    const std::vector<uint8_t> content = random_bytes(5000, 9);
    dir.write("regular", content);
    const std::string outside = dir.write("outside", random_bytes(100, 10));
    ASSERT_EQ(mkdir((dir.path() + "/below").c_str(), 0700), 0);
    ASSERT_EQ(symlink(outside.c_str(), (dir.path() + "/below/link").c_str()), 0);
    ASSERT_EQ(symlink("../regular", (dir.path() + "/below/relative").c_str()), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/below/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir.path() + "/below/directory").c_str(), 0700), 0);
    ASSERT_EQ(link((dir.path() + "/regular").c_str(), (dir.path() + "/below/file").c_str()), 0);
    const int below = open((dir.path() + "/below").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(below, 0);
    struct stat status {};
    ASSERT_EQ(fstat(below, &status), 0);
    const struct {
        const char* name;
        uint16_t result;
    } cases[] = {
        {"file", FILE_CRC16_DONE},         {"link", FILE_CRC16_CHANGED},
        {"relative", FILE_CRC16_CHANGED},  {"fifo", FILE_CRC16_CHANGED},
        {"directory", FILE_CRC16_CHANGED}, {"missing", FILE_CRC16_OPEN_FAILED},
    };
    FileCrc16Reader reader;
    for (const bool hinted : {false, true}) {
        for (const auto& c : cases) {
            if (hinted) {
                reader.hint_at(below, status.st_dev, c.name);
            }
            uint16_t crc = 0;
            EXPECT_EQ(reader.read_at(below, status.st_dev, c.name, crc), c.result) << c.name;
            EXPECT_EQ(crc, c.result == FILE_CRC16_DONE ? crc_of(0, content, content.size()) : 0)
                << c.name;
        }
    }
    uint16_t crc = 0;
    EXPECT_EQ(reader.read_at(below, status.st_dev + 1, "file", crc), FILE_CRC16_ELSEWHERE);
    close(below);
}

TEST_F(FileCrc16Test, SmallerBufferThanWantedStillReadsTheWholeFile) {
    const std::vector<uint8_t> content = random_bytes(200000, 4);
    const std::string path = dir.write("big", content);
    FileIo io = recording_io();
    io.allocate = [](size_t) { return ReadBuffer{std::make_unique<uint8_t[]>(1000), 1000}; };
    uint16_t crc = 0;
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), FILE_CRC16_DONE);
    EXPECT_EQ(crc, crc_of(0, content, content.size()));
    EXPECT_EQ(read_sizes, std::vector<size_t>(200, 1000));
}

TEST_F(FileCrc16Test, NoBufferFailsBeforeReadingAndLeavesCrc) {
    const std::string path = dir.write("file", random_bytes(100, 5));
    FileIo io = recording_io();
    io.allocate = [](size_t) { return ReadBuffer{}; };
    uint16_t crc = 0x1234;
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), FILE_CRC16_READ_FAILED);
    EXPECT_EQ(crc, 0x1234);
    EXPECT_TRUE(read_sizes.empty());
}

TEST_F(FileCrc16Test, MissingFileFailsToOpenWithoutTakingABuffer) {
    uint16_t crc = 0x1234;
    EXPECT_EQ(file_crc16_with(dir.file("absent").c_str(), crc, recording_io()),
              FILE_CRC16_OPEN_FAILED);
    EXPECT_EQ(file_crc16_with(nullptr, crc, recording_io()), FILE_CRC16_OPEN_FAILED);
    EXPECT_EQ(crc, 0x1234);
    EXPECT_TRUE(buffer_requests.empty());
}

// A FIFO without a writer would block an open that waits; /dev/zero would never end. Neither may
// be read, and neither may hang the scan.
TEST_F(FileCrc16Test, RefusesPipesDevicesAndDirectoriesWithoutWaiting) {
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(path);
        uint16_t crc = 0x1234;
        EXPECT_EQ(file_crc16_with(path.c_str(), crc, recording_io()), FILE_CRC16_OPEN_FAILED);
        EXPECT_EQ(crc, 0x1234);
    }
    EXPECT_TRUE(read_sizes.empty());
}

TEST_F(FileCrc16Test, InactiveScanReadsNothingAndLeavesCrc) {
    const std::string path = dir.write("file", random_bytes(1000, 6));
    scan_active = 0;
    uint16_t crc = 0x1234;
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, recording_io()), FILE_CRC16_DONE);
    EXPECT_EQ(crc, 0x1234);
    EXPECT_TRUE(read_sizes.empty());
}

TEST_F(FileCrc16Test, ClearedFlagStopsBeforeTheNextBlock) {
    const std::vector<uint8_t> content = random_bytes(200000, 7);
    const std::string path = dir.write("big", content);
    uint16_t crc = 0;
    const FileIo io = io_with_after_read([](size_t) { scan_active = 0; });
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), FILE_CRC16_DONE);
    EXPECT_EQ(read_sizes.size(), 1u);
    EXPECT_EQ(crc, crc_of(0, content, 65535));
}

// The scan's tally of bytes read grows with each block as it is read, so a long file counts
// while it is read; a stopped read counts what it read, a failed one nothing more.
TEST_F(FileCrc16Test, BytesReadAreTalliedBlockByBlock) {
    const std::string path = dir.write("big", random_bytes(200000, 8));
    scan_tally.bytes = 0;
    int64_t after_first_block = -1;
    const FileIo io = io_with_after_read([&](size_t reads) {
        if (reads == 2) {
            after_first_block = scan_tally.bytes;
        }
    });
    uint16_t crc = 0;
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), FILE_CRC16_DONE);
    EXPECT_EQ(after_first_block, 65535) << "counted before the file's end";
    EXPECT_EQ(scan_tally.bytes, 200000);
    const FileIo stopping = io_with_after_read([](size_t) { scan_active = 0; });
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, stopping), FILE_CRC16_DONE);
    EXPECT_EQ(scan_tally.bytes, 200000 + 65535);
    scan_tally.bytes = 0;
}

// What happens at the second read of a 200,000-byte file, and how the call must end: a failure
// or a file cut short is never taken as data, and never read again and again for ever.
TEST_F(FileCrc16Test, ReadFaultsEndTheFileWithoutTakingThemAsData) {
    const std::vector<uint8_t> content = random_bytes(200000, 8);
    const struct {
        const char* name;
        std::function<ssize_t(const std::string& path, int fd, void* buffer, size_t size)> read;
        uint16_t result;
        size_t bytes_folded;
    } cases[] = {
        {"file shrinks to 70,000 bytes",
         [](const std::string& path, int fd, void* buffer, size_t size) {
             EXPECT_EQ(::truncate(path.c_str(), 70000), 0);
             return ::read(fd, buffer, size);
         },
         FILE_CRC16_READ_FAILED, 70000},
        {"read fails",
         [](const std::string&, int, void*, size_t) -> ssize_t {
             errno = EIO;
             return -1;
         },
         FILE_CRC16_READ_FAILED, 65535},
        {"read interrupted by a signal",
         [](const std::string&, int, void*, size_t) -> ssize_t {
             errno = EINTR;
             return -1;
         },
         FILE_CRC16_DONE, 200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("faulty", content);
        FileIo io = system_file_io();
        size_t reads = 0;
        io.read = [&](int fd, void* buffer, size_t size) {
            if (++reads > 10) {
                ADD_FAILURE() << "reads on and on";
                errno = EIO;
                return ssize_t{-1};
            }
            return reads == 2 ? c.read(path, fd, buffer, size) : ::read(fd, buffer, size);
        };
        uint16_t crc = 0;
        EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), c.result);
        EXPECT_EQ(crc, crc_of(0, content, c.bytes_folded));
    }
}

TEST_F(FileCrc16Test, GrowingFileIsReadToTheLengthItHadWhenOpened) {
    const std::vector<uint8_t> content = random_bytes(100000, 9);
    const std::string path = dir.write("growing", content);
    const std::vector<uint8_t> more = random_bytes(65535, 10);
    const FileIo io = io_with_after_read([&](size_t reads) {
        ASSERT_LT(reads, 10u) << "reads on and on";
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(more.data()),
                   static_cast<std::streamsize>(more.size()));
    });
    uint16_t crc = 0;
    EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), FILE_CRC16_DONE);
    EXPECT_EQ(crc, crc_of(0, content, content.size()));
    EXPECT_EQ(read_sizes, (std::vector<size_t>{65535, 34465}));
}

// The kernel refuses O_NOATIME with EPERM on files the caller does not own; the scan must then
// open without it, and must not retry other failures.
TEST_F(FileCrc16Test, OpensWithoutNoAtimeOnlyWhenTheKernelRefusesIt) {
    const std::vector<uint8_t> content = random_bytes(100, 11);
    const std::string path = dir.write("file", content);
    const struct {
        const char* name;
        int refusal;      // errno of the refused open
        bool refuse_any;  // every open fails, not only one with O_NOATIME
        uint16_t result;
        size_t opens;
    } cases[] = {
        {"O_NOATIME not permitted", EPERM, false, FILE_CRC16_DONE, 2},
        {"no access", EACCES, true, FILE_CRC16_OPEN_FAILED, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> flags_seen;
        FileIo io = system_file_io();
        io.open = [&](const char* name, int flags) {
            flags_seen.push_back(flags);
            if (c.refuse_any || (flags & O_NOATIME) != 0) {
                errno = c.refusal;
                return -1;
            }
            return ::open(name, flags);
        };
        uint16_t crc = 0;
        EXPECT_EQ(file_crc16_with(path.c_str(), crc, io), c.result);
        ASSERT_EQ(flags_seen.size(), c.opens);
        for (const int flags : flags_seen) {
            EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
            EXPECT_NE(flags & O_NONBLOCK, 0);
        }
        EXPECT_NE(flags_seen.front() & O_NOATIME, 0);
        EXPECT_EQ(flags_seen.back() & O_NOATIME, c.opens == 2 ? 0 : O_NOATIME);
    }
}

// With an access time older than the modification time, a plain read would update it (relatime);
// a scan must leave the times it reads past as they were.
TEST_F(FileCrc16Test, LeavesTheAccessTimeAsItWas) {
    const std::string path = dir.write("file", random_bytes(1000, 12));
    const timespec times[2] = {{946684800, 0}, {0, UTIME_NOW}};  // atime 2000-01-01, mtime now
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    uint16_t crc = 0;
    EXPECT_EQ(file_crc16(path.c_str(), crc), FILE_CRC16_DONE);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_atim.tv_sec, 946684800);
}

}  // namespace
