// SPDX-License-Identifier: MIT
// The drive map and path translation: drives.ini (and one that cannot be used), the mount table,
// DosQCurDisk, and program paths to host paths with their refusals.
#include "platform/kernel/drive_map.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/config_dir.h"
#include "platform/kernel/host_path.h"
#include "tests/platform/kernel/scoped_env.h"

namespace {

// Follows drive letters from their source to their use: configuration text becomes a map of root
// directories, and the map then answers the disk query and turns program paths into host paths.
// The first two tests pass text straight to the parsers. The others use a fixture whose
// environment supplies a drives.ini, and they read the map that the process currently holds. That
// map is shared state, so a test sets up its drives before it queries them.
TEST(DriveMapFromIni, TakesLettersCToZWithAbsoluteDirectoriesOnly) {
    DriveMap map = drive_map_from_ini(
        "[Drives]\nc=/srv/images/\nA=/mnt/a\nB=/mnt/b\nE=relative/dir\nF=\nZ=/\nQ=/q//\n"
        "[Other]\nD=/not/drives\n");
    // Roots are indexed from A, so C is 2, Q is 16 and Z is 25. The lower-case c is accepted, and
    // trailing slashes are dropped unless the root is just "/".
    EXPECT_EQ(map.roots[2], "/srv/images");
    EXPECT_EQ(map.roots[25], "/");
    EXPECT_EQ(map.roots[16], "/q");
    // Index 3 is D, which stays empty although its directory is absolute, because its line stands
    // in another section.
    for (size_t letter : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(map.roots[letter], "") << char('A' + letter);
    }
    // Every line of [Drives] that maps no drive is named by its number; other sections are not.
    std::vector<std::string> named;
    for (const std::string& line : map.left_out_lines) {
        named.push_back(line.substr(0, line.find(" is ")));
    }
    EXPECT_EQ(named, (std::vector<std::string>{"drives.ini line 3", "drives.ini line 4",
                                               "drives.ini line 5", "drives.ini line 6"}));
}

TEST(LocalMountPoints, KeepsLocalTypesSortedOnceWithoutRootOrPseudoFileSystems) {
    const char* table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "server:/x /net nfs4 rw 0 0\n"
        "overlay /var/lib/docker overlay rw 0 0\n"
        "/dev/sdb1 /mnt/usb\\040stick vfat rw 0 0\n"
        "/dev/sda2 /home xfs rw 0 0\n"
        "/dev/sda3 /boot ext2 rw 0 0\n"
        "/dev/sda2 /home xfs rw 0 0\n"
        "broken line\n";
    // The table writes the space in a mount point as the octal escape \040, which must come back
    // decoded. /home is listed twice and expected once, and the line with too few fields is
    // skipped.
    std::vector<std::string> expected = {"/boot", "/home", "/mnt/usb stick"};
    EXPECT_EQ(local_mount_points(table), expected);
}

class DriveMapTest : public testing::Test {
  protected:
    TestEnvironment env;
};

TEST_F(DriveMapTest, QCurDiskReportsMappedLettersAndDriveOfWorkingDirectory) {
    std::string here = env.tree().file("here");
    std::filesystem::create_directories(here);
    env.map_drives("C=/\nE=" + here + "\nA=/\nB=/");
    std::string old_directory = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked. The call in between uses EXPECT, since a failing ASSERT would return without
    // restoring it.
    std::filesystem::current_path(here);
    USHORT current = 0;
    ULONG bits = 0;
    EXPECT_EQ(DosQCurDisk(&current, &bits), NO_ERROR);
    std::filesystem::current_path(old_directory);
    // Bit 0 stands for A, so C and E give 4 + 16 = 20; A and B are in the file but set no bit. The
    // current drive counts from 1 instead, which makes E 5.
    EXPECT_EQ(bits, (1u << 2) | (1u << 4));
    EXPECT_EQ(current, 5);  // E: holds the working directory more closely than C:
    EXPECT_EQ(DosQCurDisk(nullptr, &bits), ERROR_INVALID_PARAMETER);
}

TEST_F(DriveMapTest, WithoutDrivesIniCIsTheRootAndEveryLetterADirectory) {
    std::shared_ptr<const DriveMap> map = current_drive_map();
    EXPECT_EQ(map->roots[2], "/");
    EXPECT_EQ(map->roots[0] + map->roots[1], "");
    // Which other letters are mapped depends on the machine, so only what must hold anywhere is
    // checked.
    for (const std::string& root : map->roots) {
        EXPECT_TRUE(root.empty() || std::filesystem::is_directory(root)) << root;
    }
}

TEST_F(DriveMapTest, DrivesIniWithoutEntriesMapsNoDrive) {
    env.map_drives("");
    // Both start at 9 so that the zeros below can only come from the call.
    USHORT current = 9;
    ULONG bits = 9;
    EXPECT_EQ(DosQCurDisk(&current, &bits), NO_ERROR);
    EXPECT_EQ(bits, 0u);
    EXPECT_EQ(current, 0);
}

// A drives.ini that exists but cannot be used never falls back to the default map (which would
// scan the whole root file system): the map is empty and says why.
TEST_F(DriveMapTest, DrivesIniThatCannotBeUsedMapsNothingAndSaysWhy) {
    const std::string ini = config_directory() + "/drives.ini";
    // Two cases contain a valid-looking C=/ or a rejected entry on purpose. In the long one C=/ is
    // usable and the comment of 70 << 10 = 71680 characters passes 65536 bytes, so size alone
    // empties the map. The FIFO has no writer, so an ordinary blocking open for reading would hang
    // here.
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a directory", [&] { std::filesystem::create_directory(ini); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); }},
        {"longer than 64 KiB",
         [&] { write_text(ini, "[Drives]\nC=/\n;" + std::string(70 << 10, 'x') + "\n"); }},
        {"without a usable entry", [&] { write_text(ini, "[Drives]\nC=relative\nA=/\n"); }},
    };
    for (const auto& c : cases) {
        // The case before may have left a directory, a FIFO or a file at this path, and each would
        // get in the way of the next.
        std::filesystem::remove_all(ini);
        c.make();
        // The file was changed directly and not through map_drives, so the reload is asked for
        // here before the map is fetched.
        drive_map_reload();
        std::shared_ptr<const DriveMap> map = current_drive_map();
        EXPECT_NE(map->problem.find(ini), std::string::npos) << c.what << ": " << map->problem;
        for (const std::string& root : map->roots) {
            EXPECT_EQ(root, "") << c.what;
        }
    }
    std::filesystem::remove_all(ini);
    drive_map_reload();
    EXPECT_EQ(current_drive_map()->problem, "") << "a missing drives.ini gives the default map";
    EXPECT_EQ(current_drive_map()->roots[2], "/");
}

TEST_F(DriveMapTest, ReloadSeesChangedDrivesIni) {
    env.map_drives("C=/");
    std::string host;
    // D must be unknown first; otherwise the success below would not prove that the second
    // drives.ini was taken up.
    ASSERT_EQ(host_path_of("D:\\x", &host), ERROR_INVALID_DRIVE);
    env.map_drives("C=/\nD=" + env.tree().path());
    ASSERT_EQ(host_path_of("D:\\x", &host), NO_ERROR);
    EXPECT_EQ(host, env.tree().file("x"));
}

// For a refused path host_path is not compared, so those cases leave it empty.
struct PathCase {
    const char* program_path;
    APIRET result;
    const char* host_path;  // after the drive's root
};

class HostPath : public DriveMapTest, public testing::WithParamInterface<PathCase> {};

TEST_P(HostPath, TranslatesComponentByComponentAndRefusesEscapes) {
    const PathCase& c = GetParam();
    env.map_drives("C=/\nD=" + env.tree().path());
    // A refusal must leave the output string untouched, which this starting value makes visible.
    std::string host = "unchanged";
    EXPECT_EQ(host_path_of(c.program_path, &host), c.result) << c.program_path;
    // The root of D is a temporary directory known only at run time, so it is put in front here:
    // d:\OS2\x.EXE becomes that directory plus /OS2/x.EXE, with the case of the names kept. C maps
    // to "/", so its cases hold the whole host path.
    bool on_d = c.program_path[0] == 'D' || c.program_path[0] == 'd';
    std::string expected = std::string(on_d ? env.tree().path() : "") + c.host_path;
    EXPECT_EQ(host, c.result == NO_ERROR ? expected : "unchanged") << c.program_path;
}

// Dot components are refused, not resolved, even where the result would stay inside the drive, as
// in D:\.\x. Empty components are refused too, but a single backslash after the colon is the root
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostPath,
    testing::Values(PathCase{"C:", NO_ERROR, "/"}, PathCase{"C:\\", NO_ERROR, "/"},
                    PathCase{"C:\\usr\\bin", NO_ERROR, "/usr/bin"}, PathCase{"D:", NO_ERROR, ""},
                    PathCase{"d:\\OS2\\x.EXE", NO_ERROR, "/OS2/x.EXE"},
                    PathCase{"D:\\a/b\\c", NO_ERROR, "/a\\b/c"},  // '/' is a host backslash
                    PathCase{"D:\\..", ERROR_PATH_NOT_FOUND, ""},
                    PathCase{"D:\\x\\..\\..\\etc", ERROR_PATH_NOT_FOUND, ""},
                    PathCase{"D:\\.\\x", ERROR_PATH_NOT_FOUND, ""},
                    PathCase{"D:\\\\x", ERROR_PATH_NOT_FOUND, ""},
                    PathCase{"D:\\x\\", ERROR_PATH_NOT_FOUND, ""},
                    PathCase{"D:x", ERROR_PATH_NOT_FOUND, ""},
                    PathCase{"E:\\x", ERROR_INVALID_DRIVE, ""},
                    PathCase{"\\x", ERROR_INVALID_DRIVE, ""}, PathCase{"", ERROR_INVALID_DRIVE, ""},
                    PathCase{"1:\\x", ERROR_INVALID_DRIVE, ""}));

TEST_F(DriveMapTest, ComponentLongerThanAHostNameIsRefused) {
    env.map_drives("C=/");
    std::string host;
    // The limit applies to one component: 255 characters pass and 256 do not. The file need not
    // exist, as translation alone is tested.
    EXPECT_EQ(host_path_of(("C:\\" + std::string(255, 'n')).c_str(), &host), NO_ERROR);
    EXPECT_EQ(host_path_of(("C:\\" + std::string(256, 'n')).c_str(), &host), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(host_path_of(nullptr, &host), ERROR_INVALID_PARAMETER);
}

}  // namespace
