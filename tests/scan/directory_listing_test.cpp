// The walk's one reading of a directory (list_directory) against the two searches it stands for:
// the same names with the same attributes in the same order, for every search attribute, with
// the entry types the directory gives and with a status of every entry (a file system that gives
// no types); mount points and unsearchable directories as the searches have them.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/dos.h"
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
            ASSERT_EQ(list_directory_with("C:\\*.EXE", attribute, types_from_directory, &listing),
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
    write_file(root_ / "config" / "fileward" / "drives.ini", "[Drives]\nC=/\n");
    drive_map_reload();
    for (const bool types_from_directory : {true, false}) {
        DirectoryListing listing;
        ASSERT_EQ(list_directory_with("C:\\*", FILE_NORMAL, types_from_directory, &listing),
                  NO_ERROR);
        EXPECT_EQ(listing.device, *root_device);
        EXPECT_FALSE(listing.directories.empty());
        for (const ListedDirectory& entry : listing.directories) {
            EXPECT_NE(entry.name, "proc");
        }
    }
}

TEST_F(DirectoryListingTest, DirectoryThatCannotBeSearchedListsNothing) {
    const struct {
        const char* spec;
        APIRET result;
    } cases[] = {
        {"C:\\missing\\*.EXE", ERROR_PATH_NOT_FOUND},
        {"C:\\A.EXE\\*.EXE", ERROR_PATH_NOT_FOUND},
        {"C:\\linkdir\\*.EXE", ERROR_PATH_NOT_FOUND},  // a link below the root is not followed
        {"E:\\*.EXE", ERROR_INVALID_DRIVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        DirectoryListing listing;
        ASSERT_EQ(list_directory("C:\\*.*", FILE_NORMAL, &listing), NO_ERROR);
        ASSERT_FALSE(listing.directories.empty());
        EXPECT_EQ(list_directory(c.spec, FILE_NORMAL, &listing), c.result);
        EXPECT_TRUE(listing.files.empty());
        EXPECT_TRUE(listing.directories.empty());
    }
    EXPECT_EQ(list_directory("C:\\*", FILE_NORMAL, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace scan_test
