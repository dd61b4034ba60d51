// SPDX-License-Identifier: MIT
// The program's own files: what stands under a name (a link, a second name of another file, a
// file of another user, a FIFO, a directory) is refused with its words and left as it was, a
// replace or an append never reaches the file behind it, and only the user's own temporaries of
// a target are removed.
#include "platform/kernel/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* victim_text = "the victim's own bytes\n";

struct Planted {
    const char* what;
    void (*make)(const std::string& name, const std::string& victim);
    OwnFile state;
    const char* words;  // after the name in the refusal
    bool root_only;     // needs root to make
};

const Planted planted[] = {
    {"a link", [](const std::string& n, const std::string& v) { fs::create_symlink(v, n); },
     OwnFile::is_link, "is a link", false},
    {"a dangling link",
     [](const std::string& n, const std::string&) { fs::create_symlink("/nonexistent/x", n); },
     OwnFile::is_link, "is a link", false},
    {"a second name",
     [](const std::string& n, const std::string& v) { fs::create_hard_link(v, n); },
     OwnFile::other_names, "has other names", false},
    {"a FIFO", [](const std::string& n, const std::string&) { mkfifo(n.c_str(), 0666); },
     OwnFile::not_regular, "is not a regular file", false},
    {"a directory", [](const std::string& n, const std::string&) { fs::create_directory(n); },
     OwnFile::not_regular, "is not a regular file", false},
    {"a file of another user",
     [](const std::string& n, const std::string&) {
         write_text(n, "theirs");
         // ASSERT_EQ needs a function returning void, and on failure it leaves this lambda, not
         // the test. Giving a file to another user takes root, hence root_only for this case.
         ASSERT_EQ(chown(n.c_str(), 65534, 65534), 0);
     },
     OwnFile::other_owner, "belongs to user 65534", true},
};

class SafeFileTest : public testing::Test {
  protected:
    std::string name(const std::string& leaf) const { return tree.file(leaf); }
    TempTree tree;
};

TEST_F(SafeFileTest, PlantedNamesAreRefusedWithTheirWordsAndNothingReachesBehindThem) {
    for (const Planted& c : planted) {
        SCOPED_TRACE(c.what);
        // continue leaves out this one case; GTEST_SKIP would end the whole test and drop the
        // cases after it.
        if (c.root_only && geteuid() != 0) {
            continue;
        }
        const std::string victim = name("victim");
        const std::string target = name("target");
        write_text(victim, victim_text);
        c.make(target, victim);
        struct stat before {};
        // lstat looks at the link itself; stat would follow it and fail on the dangling one.
        ASSERT_EQ(lstat(target.c_str(), &before), 0);

        EXPECT_EQ(check_own_file(target).state, c.state);
        OwnFileCheck opened;
        // The FIFO has no reader, so an ordinary open for writing would wait here without end; the
        // refusal has to come without blocking.
        EXPECT_EQ(open_own_file(target, O_WRONLY | O_APPEND, &opened), -1);
        EXPECT_EQ(opened.state, c.state);
        EXPECT_EQ(own_file_refusal("target", opened), std::string("target ") + c.words);
        for (const bool append : {false, true}) {
            const Replaced replaced = replace_own_file(target, "new text", 0600, append);
            EXPECT_FALSE(replaced.done);
            EXPECT_EQ(replaced.failure, target + " " + c.words);
        }

        // A second name shares the victim's inode, so a write through the target would show in
        // this text.
        EXPECT_EQ(read_text(victim), victim_text);
        struct stat after {};
        ASSERT_EQ(lstat(target.c_str(), &after), 0);
        // An unchanged inode number shows that no new file was renamed over the planted name.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the name was replaced";
        // remove_all deletes a link and not what it leads to, and also takes the directory case.
        // The next case uses the same two names, so the tree has to be empty again.
        fs::remove_all(target);
        fs::remove(victim);
        EXPECT_TRUE(fs::is_empty(tree.path())) << "a temporary file was left";
    }
}

TEST_F(SafeFileTest, OwnFileIsReplacedOrAppendedToAndAMissingOneMade) {
    const std::string target = name("report");
    ASSERT_TRUE(replace_own_file(target, "one\n", 0640).done);
    // With true as the fourth argument the old text is kept and added to; without it, as in the
    // later call with "three", the whole text is replaced.
    ASSERT_TRUE(replace_own_file(target, "two\n", 0640, true).done);
    EXPECT_EQ(read_text(target), "one\ntwo\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    ASSERT_TRUE(replace_own_file(target, "three\n", 0600).done);
    EXPECT_EQ(read_text(target), "three\n");
    fs::remove(target);
    ASSERT_TRUE(replace_own_file(target, "appended to nothing\n", 0600, true).done);
    EXPECT_EQ(read_text(target), "appended to nothing\n");
}

TEST_F(SafeFileTest, OnlyTheUsersOwnTemporariesOfTheTargetAreRemoved) {
    const std::string target = name("fileward.idx.work");
    std::string made;
    const int fd = create_temporary_beside(target, &made);
    ASSERT_GE(fd, 0);
    // Closing the descriptor leaves the file in place, like a temporary left behind by a run that
    // ended early.
    close(fd);
    EXPECT_TRUE(is_temporary_of("fileward.idx.work", fs::path(made).filename().string()));
    write_text(name("fileward.idx.work.ab12CD"), "left behind");
    // The name has the form of a temporary, with six characters after the last dot, but a link
    // stands under it, so both the link and the file it leads to have to stay.
    fs::create_symlink(name("kept"), name("fileward.idx.work.Link00"));
    write_text(name("kept"), victim_text);
    // Eight characters follow the last dot here instead of six, and the next name has an X before
    // that dot, so neither counts as a temporary of this target.
    write_text(name("fileward.idx.work.toolong1"), "no temporary of the target");
    write_text(name("fileward.idx.workX.ab12CD"), "of another target");

    remove_left_temporaries(target);
    EXPECT_FALSE(fs::exists(made));
    EXPECT_FALSE(fs::exists(name("fileward.idx.work.ab12CD")));
    EXPECT_TRUE(fs::is_symlink(name("fileward.idx.work.Link00")));
    EXPECT_EQ(read_text(name("kept")), victim_text);
    EXPECT_TRUE(fs::exists(name("fileward.idx.work.toolong1")));
    EXPECT_TRUE(fs::exists(name("fileward.idx.workX.ab12CD")));
}

}  // namespace
