// SPDX-License-Identifier: MIT
// drives.ini as the Drives dialog writes it: rewritten with the new [Drives] entries and nothing
// else of it lost, atomically, in a configuration directory made 0700; the drive map reads it
// back; a write that fails changes nothing; a planted link or second name is never written
// through; only a missing file is a first run.
#include "app/drives_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/kernel/scoped_env.h"

namespace {

mode_t mode_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The names in the directory, sorted: a temporary file left beside drives.ini shows here.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DrivesFileTest, OnlyTheDrivesSectionsEntriesAreReplaced) {
    const std::vector<DriveEntry> entries{{'E', "/srv/e"}, {'C', "/srv/c"}};
    struct Case {
        const char* name;
        const char* existing;
        const char* want;
    };
    const Case cases[] = {
        {"new file", "", "[Drives]\nC=/srv/c\nE=/srv/e\n"},
        {"entries replaced, comments and other sections kept",
         "; my drives\n[Other]\nC=/keep\n\n[drives]\n# old map\nC=/old\nD=/old/d\n\n[Last]\nx=1",
         "; my drives\n[Other]\nC=/keep\n\n[drives]\nC=/srv/c\nE=/srv/e\n# old map\n\n[Last]\n"
         "x=1\n"},
        {"a second Drives section loses its entries too",
         "[Drives]\nC=/a\n[Other]\nk=v\n[DRIVES]\nD=/d\n",
         "[Drives]\nC=/srv/c\nE=/srv/e\n[Other]\nk=v\n[DRIVES]\n"},
        {"no Drives section: one appended", "[Other]\nk=v\n",
         "[Other]\nk=v\n\n[Drives]\nC=/srv/c\nE=/srv/e\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drives_ini_with(c.existing, entries), c.want) << c.name;
        // What the drive map reads from the new text is exactly the entries.
        const DriveMap map = drive_map_from_ini(drives_ini_with(c.existing, entries));
        EXPECT_EQ(map.roots[2], "/srv/c") << c.name;
        EXPECT_EQ(map.roots[3], "") << c.name;
        EXPECT_EQ(map.roots[4], "/srv/e") << c.name;
    }
}

TEST(DrivesFileTest, EntriesThatAreNoDriveMapAreRefused) {
    struct Case {
        std::vector<DriveEntry> entries;
        bool usable;
    };
    const Case cases[] = {
        {{}, false},
        {{{'C', "/a"}, {'C', "/b"}}, false},
        {{{'B', "/a"}}, false},
        {{{'C', "relative/dir"}}, false},
        {{{'C', ""}}, false},
        {{{'C', "/a\nD=/b"}}, false},
        {{{'C', "/"}, {'Z', "/dir with blanks"}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drive_entries_problem(c.entries).empty(), c.usable)
            << (c.entries.empty() ? std::string("(none)") : c.entries.front().directory);
    }
}

TEST(DrivesFileTest, WrittenMapIsReadBackInAPrivateDirectory) {
    TestEnvironment env;
    std::filesystem::remove_all(env.config_directory());
    const std::string e = env.tree().file("e");
    EXPECT_EQ(write_drives_ini({{'C', "/"}, {'E', e}}), "");
    drive_map_reload();
    EXPECT_EQ(current_drive_map()->problem, "");
    EXPECT_EQ(current_drive_map()->roots[2], "/");
    EXPECT_EQ(current_drive_map()->roots[4], e);
    EXPECT_EQ(mode_of(env.config_directory()), 0700u);
    EXPECT_EQ(mode_of(env.config_directory() + "/drives.ini"), 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(names_in(env.config_directory()), std::vector<std::string>{"drives.ini"});
}

TEST(DrivesFileTest, FailedWriteChangesNothing) {
    TestEnvironment env;
    const std::string path = env.config_directory() + "/drives.ini";
    // drives.ini that is a directory: never replaced.
    std::filesystem::create_directories(path + "/inside");
    EXPECT_NE(write_drives_ini({{'C', "/"}}).find(path), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    std::filesystem::remove_all(path);

    // A configuration directory that cannot be written (root writes anyway).
    env.map_drives("C=/old");
    if (geteuid() != 0) {
        std::filesystem::permissions(
            env.config_directory(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_NE(write_drives_ini({{'C', "/new"}}), "");
        std::filesystem::permissions(env.config_directory(), std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(read_text(path), "[Drives]\nC=/old\n");
    EXPECT_EQ(names_in(env.config_directory()), std::vector<std::string>{"drives.ini"});
}

TEST(DrivesFileTest, PlantedDrivesFileIsNeverWrittenThrough) {
    TestEnvironment env;
    const std::string path = env.config_directory() + "/drives.ini";
    const std::string victim = env.tree().file("victim");
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a second name" : "a link");
        write_text(victim, "[Drives]\nC=/victim\n");
        if (hard) {
            std::filesystem::create_hard_link(victim, path);
        } else {
            std::filesystem::create_symlink(victim, path);
        }
        const std::string problem = write_drives_ini({{'C', "/"}});
        EXPECT_NE(problem.find(path + (hard ? " has other names" : " is a link")),
                  std::string::npos)
            << problem;
        EXPECT_EQ(read_text(victim), "[Drives]\nC=/victim\n");
        EXPECT_EQ(std::filesystem::is_symlink(path), !hard);
        std::filesystem::remove(path);
    }
}

TEST(DrivesFileTest, OnlyAMissingDrivesFileIsAFirstRun) {
    TestEnvironment env;
    const std::string path = env.config_directory() + "/drives.ini";
    EXPECT_TRUE(drives_ini_missing());
    // A drives.ini of any kind, even one that cannot be used, is the user's choice.
    std::filesystem::create_symlink(env.tree().file("nowhere"), path);
    EXPECT_FALSE(drives_ini_missing());
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(drives_ini_missing());
    std::filesystem::remove(path);
}

}  // namespace
