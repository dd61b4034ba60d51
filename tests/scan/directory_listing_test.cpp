// SPDX-License-Identifier: MIT
// The walk's one reading of a directory (list_directory_at) against the two searches it stands
// for: the same names with the same attributes in the same order, for every search attribute, with
// the entry types the directory gives and with a status of every entry (a file system that gives
// no types); mount points as the searches have them; and the walk's opens of what cannot be
// listed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/dos.h"
#include "scan/walk_open.h"
#include "scan_fixture.h"
#include "tests/support/proc_mount.h"

namespace scan_test {
namespace {

using Entries = std::vector<std::pair<std::string, USHORT>>;

// Every entry a search returns, in its order.
Entries search_all(const std::string& spec, USHORT attribute) {
    Entries found;
    HDIR search = HDIR_CREATE;
    FILEFINDBUF entry;
    USHORT count = 1;
    if (DosFindFirst(spec.c_str(), &search, attribute, &entry, sizeof entry, &count) != NO_ERROR) {
        return found;
    }
    do {
        found.emplace_back(entry.name, entry.attributes);
        count = 1;
    } while (DosFindNext(search, &entry, sizeof entry, &count) == NO_ERROR);
    DosFindClose(search);
    return found;
}

std::vector<std::string> names_of(const Entries& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.first);
    }
    return names;
}

Entries directories_of(const Entries& entries) {
    Entries directories;
    for (const auto& entry : entries) {
        if ((entry.second & FILE_DIRECTORY) != 0) {
            directories.push_back(entry);
        }
    }
    return directories;
}

Entries listed_directories(const DirectoryListing& listing) {
    Entries directories;
    for (const ListedDirectory& entry : listing.directories) {
        directories.emplace_back(entry.name, entry.attributes);
    }
    return directories;
}

// list_directory_at_with for the directory at path.
APIRET list_path(const fs::path& path, const char* pattern, USHORT attribute,
                 bool types_from_directory, DirectoryListing* listing) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const APIRET result =
        list_directory_at_with(fd, pattern, attribute, types_from_directory, listing);
    if (fd >= 0) {
        close(fd);
    }
    return result;
}

// Drive C: holds one entry of every kind the walk tells apart, many of them named like the files
// it looks for.
class DirectoryListingTest : public IndexTest {
  protected:
    void SetUp() override {
        IndexTest::SetUp();
        const fs::path c = drive('C');
        for (const char* name : {"A.EXE", "b.exe", "notes.txt", ".hidden.exe", "back\\slash.exe",
                                 "readonly.exe", "plain/inner.exe"}) {
            write_file(c / name, name);
        }
        fs::permissions(c / "readonly.exe", fs::perms::owner_read);
        for (const char* name : {"dir.exe", "empty", ".dotdir", "readonly_dir"}) {
            fs::create_directories(c / name);
        }
        fs::permissions(c / "readonly_dir", fs::perms::owner_read | fs::perms::owner_exec);
        fs::create_symlink(c / "A.EXE", c / "link.exe");
        fs::create_directory_symlink(c / "plain", c / "linkdir");
        ASSERT_EQ(mkfifo((c / "pipe.exe").c_str(), 0600), 0);
    }
};

TEST_F(DirectoryListingTest, GivesWhatBothSearchesGiveInTheirOrderForEveryAttribute) {
    const USHORT attributes[] = {FILE_NORMAL, FILE_HIDDEN, FILE_SYSTEM, FILE_DIRECTORY,
                                 FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY};
    ASSERT_EQ(directories_of(search_all("C:\\*.*", FILE_DIRECTORY)).size(), 4u)
        << "dir.exe, empty, plain, readonly_dir";
    for (const bool types_from_directory : {true, false}) {
        for (const USHORT attribute : attributes) {
            // Hidden directories are listed when the search attribute asks for hidden names.
            const Entries directories =
                directories_of(search_all("C:\\*.*", FILE_DIRECTORY | (attribute & FILE_HIDDEN)));
            SCOPED_TRACE("attribute " + std::to_string(attribute) +
                         (types_from_directory ? ", types from the directory" : ", every status"));
            DirectoryListing listing;
            ASSERT_EQ(list_path(drive('C'), "*.EXE", attribute, types_from_directory, &listing),
                      NO_ERROR);
            EXPECT_EQ(listing.files, names_of(search_all("C:\\*.EXE", attribute)));
            EXPECT_EQ(listed_directories(listing), directories);
        }
    }
}

// A walk from the root of a drive stays on its file system: another one mounted below it is not
// listed, whether its type came from the directory or from its status. Uses /proc when it is a
// mount point of its own, as on every usual Linux system.
TEST_F(DirectoryListingTest, MountPointIsNeverListed) {
    const std::optional<dev_t> root_device = root_device_below_proc();
    if (!root_device) {
        GTEST_SKIP() << "/proc is not a mount point here";
    }
    for (const bool types_from_directory : {true, false}) {
        DirectoryListing listing;
        ASSERT_EQ(list_path("/", "*", FILE_NORMAL, types_from_directory, &listing), NO_ERROR);
        EXPECT_EQ(listing.device, *root_device);
        EXPECT_FALSE(listing.directories.empty());
        for (const ListedDirectory& entry : listing.directories) {
            EXPECT_NE(entry.name, "proc");
        }
    }
}

// What the walk cannot list: a directory that is gone, a file, a link below the root, a drive
// that is not mapped; and a descriptor that is not a directory lists nothing.
TEST_F(DirectoryListingTest, WhatCannotBeListedIsToldApart) {
    WalkDrive unmapped;
    EXPECT_EQ(unmapped.open("E:"), ERROR_INVALID_DRIVE);
    WalkDrive c_drive;
    ASSERT_EQ(c_drive.open("C:\\plain"), NO_ERROR);
    const struct {
        const char* relative;
        WalkOpened opened;
    } cases[] = {
        {"", WalkOpened::open},
        {"plain", WalkOpened::open},
        {"missing", WalkOpened::gone},
        {"A.EXE", WalkOpened::changed},
        {"linkdir", WalkOpened::changed},  // a link below the root is not followed
        {"linkdir/inner.exe", WalkOpened::changed},
    };
    for (const auto& c : cases) {
        int fd = -1;
        EXPECT_EQ(open_walk_directory(c_drive, c.relative, &fd), c.opened) << c.relative;
        EXPECT_EQ(fd >= 0, c.opened == WalkOpened::open) << c.relative;
        if (fd >= 0) {
            close(fd);
        }
    }
    DirectoryListing listing;
    ASSERT_EQ(list_path(drive('C'), "*.*", FILE_NORMAL, true, &listing), NO_ERROR);
    ASSERT_FALSE(listing.directories.empty());
    const int file = open((drive('C') / "A.EXE").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(list_directory_at(file, "*.*", FILE_NORMAL, &listing), ERROR_PATH_NOT_FOUND);
    close(file);
    EXPECT_TRUE(listing.files.empty());
    EXPECT_TRUE(listing.directories.empty());
    EXPECT_EQ(list_directory_at(c_drive.fd(), "*", FILE_NORMAL, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace scan_test
