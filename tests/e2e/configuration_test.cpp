// SPDX-License-Identifier: MIT
// Configurations the program cannot use, headless and unattended: a drives.ini or profile.ini that
// cannot be read, no extension to scan (status 3, nothing scanned), and selected drives that are
// not there (status 5, the other drives scanned).
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/profile/prf.h"
#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

void set(const char* key, const char* value) {
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", key, value), TRUE);
}

// In place of a configuration file: a directory, a FIFO (which must not block the program).
void replace_by_directory(const std::string& path) {
    fs::remove(path);
    fs::create_directory(path);
}
void replace_by_fifo(const std::string& path) {
    fs::remove(path);
    mkfifo(path.c_str(), 0600);
}

enum class Scanned {
    nothing,  // no index was made
    drive_c,  // drive C's files have their entries
    unsure,   // not looked at
};

struct ConfigurationCase {
    const char* name;
    void (*prepare)(const TestEnvironment& env);
    int status;
    const char* error_part;   // in standard error
    const char* report_part;  // in the report; null for none
    Scanned scanned;
    const char* left_alone;  // a file of the configuration directory that keeps its kind, or null
};

const ConfigurationCase configuration_cases[] = {
    {"DrivesIniIsDirectory",
     [](const TestEnvironment& env) {
         replace_by_directory(env.config_directory() + "/drives.ini");
     },
     3, "drives.ini", nullptr, Scanned::nothing, "drives.ini"},
    {"DrivesIniIsFifo",
     [](const TestEnvironment& env) { replace_by_fifo(env.config_directory() + "/drives.ini"); }, 3,
     "drives.ini", nullptr, Scanned::nothing, "drives.ini"},
    {"DrivesIniTooLong",
     [](const TestEnvironment& env) {
         env.map_drives("C=" + env.tree().file("c") + "\n;" + std::string(64 * 1024, 'x'));
     },
     3, "drives.ini", nullptr, Scanned::nothing, nullptr},
    {"DrivesIniMapsNoDrive", [](const TestEnvironment& env) { env.map_drives("A=/\nB=/"); }, 3,
     "drives.ini", nullptr, Scanned::nothing, nullptr},
    {"ProfileIsDirectory",
     [](const TestEnvironment& env) {
         replace_by_directory(env.config_directory() + "/profile.ini");
     },
     3, "profile.ini cannot be read: ", nullptr, Scanned::nothing, "profile.ini"},
    {"NoExtension", [](const TestEnvironment&) { set("NumOfExt", "0"); }, 3,
     "fileward: could not scan: there is no extension to scan", nullptr, Scanned::unsure, nullptr},
    {"DriveDirectoryMissing",
     [](const TestEnvironment& env) {
         env.map_drives("C=" + env.tree().file("c") + "\nD=/that/does/not/exist");
         set("Drives", "CD");
     },
     5, "could not be checked", "ERROR: Drive D: is not available", Scanned::drive_c, nullptr},
    {"DriveNotMapped", [](const TestEnvironment&) { set("Drives", "CZ"); }, 5,
     "could not be checked", "ERROR: Drive Z: is not available", Scanned::drive_c, nullptr},
};

void PrintTo(const ConfigurationCase& configuration, std::ostream* out) {
    *out << configuration.name;
}

class ConfigurationTest : public FilewardTest,
                          public testing::WithParamInterface<ConfigurationCase> {};

TEST_P(ConfigurationTest, UnusableConfigurationGivesItsStatusAndSaysWhy) {
    const ConfigurationCase& configuration = GetParam();
    unattended();
    configuration.prepare(env);
    const std::string left_alone =
        env.config_directory() + "/" + (configuration.left_alone ? configuration.left_alone : "");
    const fs::file_type kind = fs::symlink_status(left_alone).type();
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, configuration.status) << result;
    EXPECT_TRUE(contains(result.standard_error, configuration.error_part)) << result;
    if (configuration.report_part != nullptr) {
        EXPECT_TRUE(contains(report(), configuration.report_part)) << report();
    }
    switch (configuration.scanned) {
        case Scanned::nothing:
            EXPECT_FALSE(fs::exists(index_path())) << "nothing was scanned";
            break;
        case Scanned::drive_c:
            EXPECT_TRUE(contains(report(), "CRC entry created for C:\\A.EXE ")) << report();
            EXPECT_TRUE(read_index(index_path()).entries.contains("C:\\sub\\B.DLL"));
            break;
        case Scanned::unsure:
            break;
    }
    if (configuration.left_alone != nullptr) {
        EXPECT_EQ(fs::symlink_status(left_alone).type(), kind) << "left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationTest, testing::ValuesIn(configuration_cases),
                         CaseName());

}  // namespace
}  // namespace e2e
