// SPDX-License-Identifier: MIT
// open_beneath, with openat2 and with the component-by-component opens of a kernel without it:
// what it refuses (a link at the end or on the way, a way onto another file system, a file on the
// way) and that a path far longer than one call takes is still opened whole.
#include "platform/kernel/open_beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/proc_mount.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

class OpenBeneathTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        set_open_beneath_uses_openat2(GetParam());
        ASSERT_FALSE(tree_.path().empty());
        top_ = tree_.file("top");
        fs::create_directories(top_ + "/dir/inner");
        tree_.write("top/dir/inner/file", {'x'});
        tree_.write("outside", {'o'});
        fs::create_directory_symlink(top_ + "/dir", top_ + "/linkdir");
        fs::create_symlink(tree_.file("outside"), top_ + "/dir/linkfile");
        fs::create_symlink("inner/file", top_ + "/dir/relative_link");
        directory_ = open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(directory_, 0);
        struct stat status {};
        ASSERT_EQ(fstat(directory_, &status), 0);
        device_ = status.st_dev;
    }
    void TearDown() override {
        if (directory_ >= 0) {
            close(directory_);
        }
        set_open_beneath_uses_openat2(true);
    }

    // errno of a refused open, or 0 when the open succeeded (its descriptor closed).
    int open_error(const std::string& relative, int flags = O_RDONLY) const {
        const int fd = open_beneath(directory_, device_, relative, flags);
        if (fd < 0) {
            return errno;
        }
        close(fd);
        return 0;
    }

    TempTree tree_;
    std::string top_;
    int directory_ = -1;
    dev_t device_ = 0;
};

TEST_P(OpenBeneathTest, OpensBelowAndRefusesLinksAndFilesOnTheWay) {
    struct Case {
        const char* relative;
        int error;
    };
    const Case cases[] = {
        {"dir/inner/file", 0},
        {".", 0},
        {"dir", 0},
        {"linkdir", ELOOP},
        {"linkdir/inner/file", ELOOP},
        {"dir/linkfile", ELOOP},
        {"dir/relative_link", ELOOP},
        {"dir/inner/file/more", ENOTDIR},
        {"dir/missing", ENOENT},
        {"/etc/passwd", ENOENT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_error(c.relative), c.error) << c.relative;
    }
    EXPECT_EQ(open_beneath_uses_openat2(), GetParam());
}

// A mount point below the directory is another file system: refused, whether it is the last
// component or one on the way.
TEST_P(OpenBeneathTest, AnotherFileSystemIsNeverEntered) {
    if (!root_device_below_proc()) {
        GTEST_SKIP() << "/proc is not a mount point here";
    }
    const int root = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    for (const char* relative : {"proc", "proc/self/status"}) {
        errno = 0;
        EXPECT_EQ(open_beneath(root, *root_device_below_proc(), relative, O_RDONLY), -1)
            << relative;
        EXPECT_EQ(errno, EXDEV) << relative;
    }
    close(root);
}

// 2,100 levels make a path of 4,200 bytes, more than one call of the kernel resolves.
TEST_P(OpenBeneathTest, PathLongerThanTheKernelTakesIsOpenedWhole) {
    std::string relative;
    for (int level = 0; level < 2100; ++level) {
        relative += relative.empty() ? "d" : "/d";
    }
    ASSERT_EQ(mkdirat(directory_, "d", 0700), 0);
    int at = openat(directory_, "d", O_RDONLY | O_DIRECTORY);
    for (int level = 1; level < 2100; ++level) {
        ASSERT_EQ(mkdirat(at, "d", 0700), 0);
        const int next = openat(at, "d", O_RDONLY | O_DIRECTORY);
        close(at);
        at = next;
    }
    const int file = openat(at, "bottom", O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(file, 0);
    close(file);
    close(at);
    EXPECT_EQ(open_error(relative + "/bottom"), 0);
    EXPECT_EQ(open_error(relative + "/missing"), ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenBeneathTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openat2") : std::string("PerLevel");
                         });

}  // namespace
