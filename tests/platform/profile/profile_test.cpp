// SPDX-License-Identifier: MIT
// The profile calls over profile.ini: defaults and cutting, atomic replacement with mode 0600,
// damaged and unreadable files, refused texts, and failed writes reported as failures.
#include "platform/profile/prf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/kernel/scoped_env.h"

namespace {

// Checks the profile calls by what they return and by the file they leave on disk. A test writes
// profile.ini by hand or through PrfWriteProfileString, then reads it back through query, which
// also checks the length and the terminator, or as raw text. A write keeps the rest of the file,
// so the tests look at other sections, at damaged lines and at leftovers beside it. Reads fall
// back to the default when the file cannot be used, while a write that cannot be done returns
// FALSE and leaves the existing file alone.
class ProfileTest : public testing::Test {
  protected:
    std::string query(const char* key, const char* default_value = "X", ULONG size = 64) {
        // Filled with '#', so a zero byte found later is one that the call wrote.
        std::string buffer(size, '#');
        ULONG length = PrfQueryProfileString(HINI_USERPROFILE, "FILEWARD", key, default_value,
                                             buffer.data(), size);
        // The length counts the terminator: "120" gives 4, and cut to a buffer of 3 it is "12"
        // with length 3. Only a null default that leaves an empty text gives 0.
        EXPECT_EQ(length,
                  default_value == nullptr && buffer[0] == '\0' ? 0 : buffer.find('\0') + 1);
        return buffer.substr(0, buffer.find('\0'));
    }
    std::string path() const { return env.config_directory() + "/profile.ini"; }

    TestEnvironment env;
};

TEST_F(ProfileTest, MissingProfileGivesTheDefault) {
    EXPECT_EQ(query("File", "FILEWARD.RPT"), "FILEWARD.RPT");
    EXPECT_EQ(query("File", nullptr), "");
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(ProfileTest, WrittenValueReadsBackCutToTheBufferAndTerminated) {
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "MinInterval", "120"), TRUE);
    EXPECT_EQ(query("MinInterval"), "120");
    EXPECT_EQ(query("mininterval"), "120");  // keys compare without regard to case
    EXPECT_EQ(query("MinInterval", "X", 3), "12");
    // A buffer of one byte has room for the terminator only, so the length is 1.
    EXPECT_EQ(query("MinInterval", "X", 1), "");
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "FILEWARD", "MinInterval", "X", nullptr, 8),
              0u);
}

TEST_F(ProfileTest, WriteReplacesTheFileWholeWithMode0600AndNoLeftovers) {
    write_text(path(), "[OTHER]\nKeep=me\n[FILEWARD]\nTimer=0\n");
    // Starts from a wider mode, so 0600 below can only come from the write.
    chmod(path().c_str(), 0644);
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Timer", "1"), TRUE);
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "File", " a = b "), TRUE);
    // Timer changes in its place and File goes to the end of its section. Only the first '='
    // divides a line, so the value keeps its own one and its blanks.
    EXPECT_EQ(read_text(path()), "[OTHER]\nKeep=me\n\n[FILEWARD]\nTimer=1\nFile= a = b \n");
    struct stat status {};
    ASSERT_EQ(stat(path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(env.config_directory())) {
        // Adds 1 for each entry but drives.ini; a temporary file left behind would make it 2.
        entries += entry.path().filename() != "drives.ini";
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileTest, WriteMakesTheMissingConfigurationDirectory) {
    std::filesystem::remove_all(env.config_directory());
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Start", "1"), TRUE);
    EXPECT_EQ(query("Start"), "1");
}

TEST_F(ProfileTest, DamagedFileReadsWhatItCanAndIsKeptAsideOnWrite) {
    // The last line has no '=', so it counts as damage, while the lines before it still read.
    const std::string damaged = "[FILEWARD]\nFile=REPORT.TXT\n\x01\x02 torn li";
    write_text(path(), damaged);
    EXPECT_EQ(query("File"), "REPORT.TXT");
    EXPECT_EQ(query("Timer"), "X");
    testing::internal::CaptureStderr();
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Timer", "1"), TRUE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("profile.ini.damaged"),
              std::string::npos);
    EXPECT_EQ(read_text(path() + ".damaged"), damaged);
    // The damaged line is gone from the new file and survives only in the copy.
    EXPECT_EQ(read_text(path()), "[FILEWARD]\nFile=REPORT.TXT\nTimer=1\n");
}

TEST_F(ProfileTest, OversizedFileReadsAsMissingKeys) {
    // The filler is one comment line of 2 << 20 = 2,097,152 semicolons, valid as text, so the size
    // alone makes the key read as missing.
    write_text(path(), "[FILEWARD]\nFile=BIG.TXT\n" + std::string(2 << 20, ';') + "\n");
    EXPECT_EQ(query("File"), "X");
}

TEST_F(ProfileTest, UnreadableFileIsNeverReplaced) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    write_text(path(), "[FILEWARD]\nFile=MINE.TXT\n");
    chmod(path().c_str(), 0);
    EXPECT_EQ(query("File"), "X");
    // The directory can be written, so replacing the file would work. A write that took the failed
    // read for an empty profile would lose File.
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Timer", "1"), FALSE);
    chmod(path().c_str(), 0600);
    EXPECT_EQ(read_text(path()), "[FILEWARD]\nFile=MINE.TXT\n");
}

TEST_F(ProfileTest, PipeInPlaceOfTheProfileNeitherBlocksNorIsReplaced) {
    // Nobody has the other end open, so a plain open for reading would wait for ever.
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(query("File"), "X");
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Timer", "1"), FALSE);
    struct stat status {};
    ASSERT_EQ(lstat(path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A profile.ini (or its kept damaged copy) that is a link or a second name of another file is
// never written through, replaced or renamed aside.
TEST_F(ProfileTest, PlantedProfileIsNeverWrittenThrough) {
    const std::string victim = env.tree().file("victim");
    for (const std::string& name : {path(), path() + ".damaged"}) {
        for (const bool hard : {false, true}) {
            SCOPED_TRACE(name + (hard ? " as a second name" : " as a link"));
            write_text(victim, "[FILEWARD]\nFile=VICTIM\n");
            if (name != path()) {
                // The copy is made only when the profile is damaged, so profile.ini needs a bad
                // line for the write to meet the planted ".damaged" name.
                write_text(path(), "damaged line\n[FILEWARD]\n");
            }
            if (hard) {
                std::filesystem::create_hard_link(victim, name);
            } else {
                std::filesystem::create_symlink(victim, name);
            }
            EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Timer", "1"), FALSE);
            EXPECT_EQ(read_text(victim), "[FILEWARD]\nFile=VICTIM\n");
            EXPECT_EQ(std::filesystem::is_symlink(name), !hard);
            std::filesystem::remove(name);
            // Clears up for the next round, as creating a link fails if its name exists. If name
            // was path() itself, there is nothing left to remove and the call does no harm.
            std::filesystem::remove(path());
        }
    }
}

TEST_F(ProfileTest, WriteThatCannotReachTheDiskReportsFailure) {
    // A plain file stands where the directory should be, so nothing can be created below it, not
    // even by root.
    std::string blocker = env.tree().file("not-a-directory");
    write_text(blocker, "");
    ScopedEnv config("XDG_CONFIG_HOME", blocker.c_str());
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Timer", "1"), FALSE);
}

TEST_F(ProfileTest, TextsThatCannotBeStoredAreRefusedAndChangeNothing) {
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "File", "A.RPT"), TRUE);
    const std::string before = read_text(path());
    // Stored as it is, this value would read back as two keys, File=A and Timer=1.
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "File", "A\nTimer=1"), FALSE);
    // This would read back as key "Fi" with the value "le=1".
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "Fi=le", "1"), FALSE);
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILE]WARD", "File", "1"), FALSE);
    EXPECT_EQ(PrfWriteProfileString(HINI_USERPROFILE, nullptr, "File", "1"), FALSE);
    EXPECT_EQ(PrfWriteProfileString(0, "FILEWARD", "File", "1"), FALSE);
    EXPECT_EQ(read_text(path()), before);
}

TEST_F(ProfileTest, NullValueRemovesTheKeyAndNullKeyTheSection) {
    PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "EXT3", "COM");
    PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "EXT4", "BAT");
    PrfWriteProfileString(HINI_USERPROFILE, "OTHER", "k", "v");
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", "EXT3", nullptr), TRUE);
    EXPECT_EQ(query("EXT3"), "X");
    EXPECT_EQ(query("EXT4"), "BAT");
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", nullptr, nullptr), TRUE);
    // Removing the section takes EXT4 and the header with it, and no blank line stays behind.
    EXPECT_EQ(read_text(path()), "[OTHER]\nk=v\n");
}

}  // namespace
