// SPDX-License-Identifier: MIT
// Names swapped while a scan runs, between the walk's listing of a directory and its opens: a
// file or a directory turned into a link out of the drive, into a FIFO or into a directory. Each
// swap is made by the walk's test hook, at the moment the walk has listed the directory, and the
// scan runs both with openat2 and with the component-by-component opens a kernel without it gets.
// Nothing outside the drive is read, and each swapped name is a failure line of its own.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/open_beneath.h"
#include "scan/scan_tally.h"
#include "scan/walk_open.h"
#include "scan_fixture.h"

namespace scan_test {
namespace {

enum class Swap {
    link_to_file,       // a symbolic link to a file outside the drive
    link_to_directory,  // a symbolic link to a directory outside the drive
    fifo,               // a FIFO, which would block a plain read
    directory,          // a directory under a file's name
};

// One swapped name: program path of the directory whose listing triggers it, the name's path
// below the drive, what it becomes.
struct Swapped {
    const char* listed;
    const char* name;
    Swap swap;
};

constexpr Swapped swaps[] = {
    {"C:", "A.EXE", Swap::link_to_file},
    {"C:", "F.EXE", Swap::fifo},
    {"C:", "D.EXE", Swap::directory},
    {"C:", "sub", Swap::link_to_directory},
    // deep is open already when it is swapped: its files are read through that descriptor, but
    // the way to deep\inner now runs through a link.
    {"C:\\deep", "deep", Swap::link_to_directory},
};

// The hook has no context argument: the test's drive and the outside tree, for the one scan.
fs::path hook_drive;
fs::path hook_outside;
std::atomic<int> hook_swaps{0};

void swap_name(const fs::path& path, Swap swap) {
    const fs::path aside = path.string() + ".aside";
    fs::rename(path, aside);  // kept on the drive: the walk may still hold it open
    switch (swap) {
        case Swap::link_to_file:
            fs::create_symlink(hook_outside / "SECRET.EXE", path);
            break;
        case Swap::link_to_directory:
            fs::create_directory_symlink(hook_outside, path);
            break;
        case Swap::fifo:
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Swap::directory:
            fs::create_directory(path);
            break;
    }
}

void swap_on_listing(const std::string& dir) {
    for (const Swapped& swapped : swaps) {
        if (dir == swapped.listed) {
            swap_name(hook_drive / swapped.name, swapped.swap);
            ++hook_swaps;
        }
    }
}

using ErrorPairs = std::vector<std::pair<std::string, std::string>>;

ErrorPairs sorted_pairs(const Lines& errors) {
    ErrorPairs pairs;
    for (size_t i = 0; i + 1 < errors.size(); i += 2) {
        pairs.emplace_back(errors[i], errors[i + 1]);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

class WalkSwap : public ScanTest, public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ScanTest::SetUp();
        set_open_beneath_uses_openat2(GetParam());
        hook_drive = drive('C');
        hook_outside = root_ / "outside";
        hook_swaps = 0;
        // Outside the drive: the files a swapped name would lead to. Their names match the
        // pattern, so reading them would show as a line.
        write_file(hook_outside / "SECRET.EXE", "not on the drive");
        write_file(hook_outside / "inner" / "OUT.EXE", "not on the drive either");
        write_file(hook_outside / "OUT.EXE", "nor this");
        const fs::path c = drive('C');
        for (const char* name : {"A.EXE", "F.EXE", "D.EXE", "KEPT.EXE"}) {
            write_file(c / name, name);
        }
        write_file(c / "sub" / "S.EXE", "in sub");
        write_file(c / "deep" / "E.EXE", "in deep");
        write_file(c / "deep" / "inner" / "I.EXE", "in deep inner");
    }

    void TearDown() override {
        set_walk_listed_hook(nullptr);
        set_open_beneath_uses_openat2(true);
        ScanTest::TearDown();
    }
};

TEST_P(WalkSwap, SwappedNamesAreFailuresAndNothingOutsideTheDriveIsRead) {
    set_walk_listed_hook(swap_on_listing);
    const ScanRecord record = scan(false);
    set_walk_listed_hook(nullptr);
    ASSERT_EQ(hook_swaps.load(), static_cast<int>(std::size(swaps)));

    const std::string changed = "ERROR: The file changed while it was being checked: ";
    const std::string changed_directory = "ERROR: The directory changed while it was being checked";
    ErrorPairs expected{{"C:", changed + "A.EXE"},
                        {"C:", changed + "D.EXE"},
                        {"C:", changed + "F.EXE"},
                        {"C:\\deep\\inner", changed_directory},
                        {"C:\\sub", changed_directory}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_pairs(record.errors), expected);

    Lines created;
    for (const std::string& line : record.status) {
        if (line.starts_with("CRC entry created")) {
            created.push_back(line);
        }
    }
    std::sort(created.begin(), created.end());
    // deep was renamed aside after it was opened: its own file is read through the open
    // descriptor, from the drive.
    EXPECT_EQ(created, (Lines{"CRC entry created for C:\\KEPT.EXE ",
                              "CRC entry created for C:\\deep\\E.EXE "}));
    EXPECT_EQ(scan_tally.failures, 5);
}

INSTANTIATE_TEST_SUITE_P(Opens, WalkSwap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openat2") : std::string("PerLevel");
                         });

}  // namespace
}  // namespace scan_test
