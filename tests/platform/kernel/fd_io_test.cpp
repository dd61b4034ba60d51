// SPDX-License-Identifier: MIT
// Whole reads and writes on descriptors: signals and short transfers in the middle of a write,
// the limit of a whole-file read, and reads from the start whatever the descriptor's offset.
#include "platform/kernel/fd_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/platform/kernel/scoped_env.h"

namespace {

// A pattern that shows where a lost or repeated stretch would be.
std::string numbered_bytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

// A handler that does nothing, installed without SA_RESTART, so every signal that lands in a
// blocked read or write ends it early: with EINTR, or with a short count.
class InterruptingSignal {
  public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &old_);
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &old_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

  private:
    struct sigaction old_ {};
};

TEST(FdIo, WriteAllAndReadSomeCarryOnThroughSignals) {
    InterruptingSignal signal;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const std::string sent = numbered_bytes(1 << 20);  // many times what a pipe holds
    std::string received;
    std::thread reader([&] {
        char block[4096];
        for (ssize_t count; (count = read_some(pipe_ends[0], block, sizeof block)) > 0;) {
            received.append(block, static_cast<size_t>(count));
        }
    });
    const pthread_t writer = pthread_self();
    std::atomic<bool> written{false};
    std::thread interrupter([&] {
        while (!written.load()) {
            pthread_kill(writer, SIGUSR1);
            pthread_kill(reader.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    EXPECT_TRUE(write_all(pipe_ends[1], sent));
    written = true;
    interrupter.join();
    close(pipe_ends[1]);
    reader.join();
    close(pipe_ends[0]);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

TEST(FdIo, WriteAllFailsOnADescriptorNotOpenForWriting) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    EXPECT_FALSE(write_all(pipe_ends[0], "x"));
    EXPECT_TRUE(write_all(pipe_ends[1], ""));  // nothing to write is no failure
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

struct WholeReadCase {
    size_t size;   // bytes in the file
    size_t limit;  // read_whole_file's limit
    WholeRead expected;
};

TEST(FdIo, ReadWholeFileReadsFromTheStartUpToItsLimit) {
    const WholeReadCase cases[] = {
        {0, 0, WholeRead::read},
        {10, 10, WholeRead::read},
        {11, 10, WholeRead::too_long},
        {200000, 200000, WholeRead::read},      // several blocks
        {200001, 200000, WholeRead::too_long},  // one byte over, in the last block
        {200000, 70000, WholeRead::too_long},
    };
    TempTree tree;
    for (const WholeReadCase& c : cases) {
        const std::string name = tree.file("f" + std::to_string(c.size));
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string content = numbered_bytes(c.size);
        ASSERT_TRUE(write_all(fd, content));  // leaves the offset at the end
        std::string bytes = "left over";
        EXPECT_EQ(read_whole_file(fd, c.limit, bytes), c.expected) << c.size << " of " << c.limit;
        EXPECT_TRUE(bytes == (c.expected == WholeRead::read ? content : std::string()))
            << c.size << " of " << c.limit << ": " << bytes.size() << " bytes";
        close(fd);
    }
}

TEST(FdIo, ReadWholeFileOfAPipeFails) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_TRUE(write_all(pipe_ends[1], "bytes"));
    std::string bytes;
    EXPECT_EQ(read_whole_file(pipe_ends[0], 100, bytes), WholeRead::failed);
    EXPECT_TRUE(bytes.empty());
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace
