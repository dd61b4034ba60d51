// SPDX-License-Identifier: MIT
// Opening a file only to read it: a regular file opens, and whatever else stands under the name
// (a link to a regular file, a FIFO nobody writes, a directory, a device, nothing) gives -1 at
// once, without following the link, waiting on the FIFO or reading the device.
#include "platform/kernel/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/fd_io.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* content = "the file's bytes\n";

TEST(RegularFile, ARegularFileOpensForReadingFromItsStart) {
    const TempTree tree;
    write_text(tree.file("plain"), content);
    const int fd = open_regular_file(tree.file("plain"));
    ASSERT_GE(fd, 0);
    std::string bytes;
    EXPECT_EQ(read_whole_file(fd, 1024, bytes), WholeRead::read);
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(write(fd, "x", 1), -1);  // read only
    close(fd);
}

struct NotRegular {
    const char* what;
    std::string (*make)(const TempTree& tree);  // the name to open
};

const NotRegular not_regular[] = {
    {"a link to a regular file",
     [](const TempTree& tree) {
         write_text(tree.file("target"), content);
         fs::create_symlink(tree.file("target"), tree.file("link"));
         return tree.file("link");
     }},
    {"a FIFO without a writer",
     [](const TempTree& tree) {
         EXPECT_EQ(mkfifo(tree.file("fifo").c_str(), 0600), 0);
         return tree.file("fifo");
     }},
    {"a directory",
     [](const TempTree& tree) {
         fs::create_directory(tree.file("directory"));
         return tree.file("directory");
     }},
    {"a device", [](const TempTree&) { return std::string("/dev/zero"); }},
    {"a missing name", [](const TempTree& tree) { return tree.file("missing"); }},
};

TEST(RegularFile, AnythingButARegularFileIsRefused) {
    for (const NotRegular& c : not_regular) {
        SCOPED_TRACE(c.what);
        const TempTree tree;
        const int fd = open_regular_file(c.make(tree));
        EXPECT_EQ(fd, -1);
        if (fd >= 0) {
            close(fd);
        }
    }
}

}  // namespace
