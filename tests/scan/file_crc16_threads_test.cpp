// SPDX-License-Identifier: MIT
// file_crc16 from several threads at once, and the run flag cleared by another thread.
#include <unistd.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "scan/crc16_methods.h"
#include "scan/file_crc16.h"
#include "scan/file_crc16_io.h"
#include "scan/scan_state.h"
#include "scan_test_support.h"

namespace {

class FileCrc16ThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override { scan_active = 1; }
    void TearDown() override { scan_active = 0; }
    TempTree dir;
};

// Each scan thread keeps its own handle, buffer and CRC; the shared tables are built on first use
// by whichever thread comes first.
TEST_F(FileCrc16ThreadsTest, ConcurrentScansOfDifferentFilesAgree) {
    const size_t lengths[] = {0, 9, 64000, 64001, 200000, 1 << 20};
    std::vector<std::string> paths;
    std::vector<uint16_t> expected;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        const std::vector<uint8_t> content = random_bytes(lengths[i], static_cast<uint32_t>(i));
        paths.push_back(dir.write("file" + std::to_string(i), content));
        expected.push_back(crc16_bytewise(0, content.data(), content.size()));
    }
    constexpr size_t thread_count = 6;
    std::vector<std::vector<uint16_t>> found(thread_count);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (size_t k = 0; k < paths.size(); ++k) {
                const size_t i = (k + t) % paths.size();
                uint16_t crc = 0;
                found[t].push_back(file_crc16(paths[i].c_str(), crc) == FILE_CRC16_DONE ? crc : 1);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (size_t t = 0; t < thread_count; ++t) {
        for (size_t k = 0; k < paths.size(); ++k) {
            EXPECT_EQ(found[t][k], expected[(k + t) % paths.size()]) << "thread " << t;
        }
    }
}

// The main window clears the flag while a scan thread is between two blocks: the thread must see
// it at its next test and read no further.
TEST_F(FileCrc16ThreadsTest, FlagClearedByAnotherThreadStopsTheRead) {
    const std::string path = dir.write("big", random_bytes(300000, 20));
    std::promise<void> first_block_read;
    std::promise<void> flag_cleared;
    int reads = 0;
    FileIo io = system_file_io();
    io.read = [&](int fd, void* buffer, size_t size) {
        const ssize_t got = ::read(fd, buffer, size);
        if (++reads == 1) {
            first_block_read.set_value();
            flag_cleared.get_future().wait();
        }
        return got;
    };
    uint16_t result = 0xFFFF;
    std::thread scanner([&] {
        uint16_t crc = 0;
        result = file_crc16_with(path.c_str(), crc, io);
    });
    first_block_read.get_future().wait();
    scan_active = 0;
    flag_cleared.set_value();
    scanner.join();
    EXPECT_EQ(result, FILE_CRC16_DONE);
    EXPECT_EQ(reads, 1);
}

}  // namespace
