// SPDX-License-Identifier: MIT
// The MD5 of a file's content and of the files it gives none for, and the merged-/usr form of a
// path.
#include "packages/file_md5.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "packages/usr_merge.h"
#include "tests/support/temp_tree.h"

namespace {

// Runs file_md5 on real files in a temporary tree and usr_merged on plain strings, each against a
// table of expected results. The digest function answers with a string in every case, and an empty
// one stands for no digest, so an empty file must still give the full digest of zero bytes. The
// path cases touch no disk in the test itself; they only compare text.
struct Md5Case {
    const char* name;
    std::string content;
    const char* md5;
};

TEST(FileMd5Test, IsTheContentsDigest) {
    const Md5Case cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"short", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"longer than a read", std::string(200000, 'a'), "561b1994f6baacd6e5eaf4baaa12849f"},
    };
    TempTree tree;
    for (const Md5Case& c : cases) {
        // One path is rewritten for each case, so a digest remembered by path would fail the next
        // case.
        write_text(tree.file("file"), c.content);
        EXPECT_EQ(file_md5(tree.file("file")), c.md5) << c.name;
    }
}

TEST(FileMd5Test, GivesNoneForWhatIsNoRegularFile) {
    TempTree tree;
    write_text(tree.file("target"), "abc");
    // The target is a readable regular file, so the empty result expected for the link shows that
    // links are not followed.
    std::filesystem::create_symlink(tree.file("target"), tree.file("link"));
    std::filesystem::create_directory(tree.file("dir"));
    EXPECT_EQ(file_md5(tree.file("link")), "");
    EXPECT_EQ(file_md5(tree.file("dir")), "");
    EXPECT_EQ(file_md5(tree.file("missing")), "");
}

TEST(UsrMergeTest, MovesTheMergedDirectoriesUnderUsr) {
    const std::pair<const char*, const char*> cases[] = {
        {"/bin/ls", "/usr/bin/ls"},
        {"/sbin/init", "/usr/sbin/init"},
        {"/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib/x86_64-linux-gnu/libc.so.6"},
        {"/lib64/ld-linux-x86-64.so.2", "/usr/lib64/ld-linux-x86-64.so.2"},
        {"/bin", "/usr/bin"},
        {"/usr/bin/ls", "/usr/bin/ls"},
        {"/etc/login.defs", "/etc/login.defs"},
        {"/binaries/x", "/binaries/x"},
        {"/opt/bin/x", "/opt/bin/x"},
    };
    // /binaries/x stays as it is because whole components are matched, /opt/bin/x because only the
    // first one counts, and /usr/bin/ls because a merged path is not merged again.
    for (const auto& [path, merged] : cases) {
        EXPECT_EQ(usr_merged(path), merged) << path;
    }
}

}  // namespace
