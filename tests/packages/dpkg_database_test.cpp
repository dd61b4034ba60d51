// SPDX-License-Identifier: MIT
// The dpkg database on a small one of the tests' own: owners by list, their versions and sums,
// conffiles, architecture-qualified packages, diversions (a package's and the admin's own),
// merged /usr both ways, packages that are not installed, and a database that is not there.
#include "packages/dpkg_database.h"

#include <string>
#include <vector>

#include "tests/support/dpkg_fixture.h"
#include "tests/support/temp_tree.h"

// An owner in a failure's message.
void PrintTo(const PackageOwner& owner, std::ostream* out) {
    *out << owner.package << " " << owner.version << " " << owner.md5;
}

namespace {

constexpr const char* ls_md5 = "1111111111111111111111111111111a";
constexpr const char* cat_md5 = "2222222222222222222222222222222b";
constexpr const char* true_md5 = "3333333333333333333333333333333c";
constexpr const char* su_md5 = "4444444444444444444444444444444d";
constexpr const char* defs_md5 = "5555555555555555555555555555555e";
constexpr const char* wrapper_md5 = "6666666666666666666666666666666f";
constexpr const char* libc_md5 = "77777777777777777777777777777770";
constexpr const char* doc_md5 = "88888888888888888888888888888881";

std::vector<FixturePackage> test_packages() {
    return {
        {"coreutils",
         "9.1-1",
         {"/.", "/bin", "/bin/ls", "/usr/bin/cat", "/usr/bin/true"},
         {{"/bin/ls", ls_md5}, {"/usr/bin/cat", cat_md5}, {"/usr/bin/true", true_md5}},
         {}},
        {"login",
         "1:4.13+dfsg1-1",
         {"/etc/login.defs", "/usr/bin/su"},
         {{"/usr/bin/su", su_md5}},
         {{"/etc/login.defs", defs_md5}}},
        {"libc6",
         "2.36-9",
         {"/usr/lib/x86_64-linux-gnu/libc.so.6", "/usr/share/doc/libc6/NEWS"},
         {{"/usr/lib/x86_64-linux-gnu/libc.so.6", libc_md5},
          {"/usr/share/doc/libc6/NEWS", doc_md5}},
         {},
         "amd64",
         true},
        {"libc6",
         "2.36-9",
         {"/usr/share/doc/libc6/NEWS"},
         {{"/usr/share/doc/libc6/NEWS", doc_md5}},
         {},
         "i386",
         true},
        {"truewrap", "1.0", {"/usr/bin/true"}, {{"/usr/bin/true", wrapper_md5}}, {}},
        {"vim", "2:9.0-1", {"/usr/bin/vi"}, {}, {}, "amd64", false, "installed", false},
        {"oldpkg", "0.1", {"/usr/bin/old"}, {}, {}, "amd64", false, "config-files"},
    };
}

std::vector<FixtureDiversion> test_diversions() {
    return {
        {"/usr/bin/true", "/usr/bin/true.real", "truewrap"},
        {"/usr/bin/vi", "/usr/bin/vi.orig", ":"},
    };
}

struct OwnersCase {
    const char* path;
    std::vector<PackageOwner> owners;
};

TEST(DpkgDatabaseTest, NamesTheOwnersOfAPath) {
    const OwnersCase cases[] = {
        // Listed as /bin/ls, asked for in either form.
        {"/usr/bin/ls", {{"coreutils", "9.1-1", ls_md5}}},
        {"/bin/ls", {{"coreutils", "9.1-1", ls_md5}}},
        // Listed under /usr, asked for in the old form.
        {"/bin/cat", {{"coreutils", "9.1-1", cat_md5}}},
        {"/usr/bin/su", {{"login", "1:4.13+dfsg1-1", su_md5}}},
        // A conffile's sum is in status, not md5sums.
        {"/etc/login.defs", {{"login", "1:4.13+dfsg1-1", defs_md5}}},
        {"/lib/x86_64-linux-gnu/libc.so.6", {{"libc6:amd64", "2.36-9", libc_md5}}},
        {"/usr/share/doc/libc6/NEWS",
         {{"libc6:amd64", "2.36-9", doc_md5}, {"libc6:i386", "2.36-9", doc_md5}}},
        // coreutils' true is diverted; at its own path is the diverting package's file.
        {"/usr/bin/true.real", {{"coreutils", "9.1-1", true_md5}}},
        {"/usr/bin/true", {{"truewrap", "1.0", wrapper_md5}}},
        // The admin's own diversion: vim's vi is at vi.orig, and vi is nobody's.
        {"/usr/bin/vi", {}},
        {"/usr/bin/vi.orig", {{"vim", "2:9.0-1", ""}}},
        // Only the conffiles of a removed package are left: it owns no file.
        {"/usr/bin/old", {}},
        {"/usr/local/bin/x", {}},
        {"/usr/bin/l", {}},
    };
    TempTree tree;
    write_dpkg_admin_dir(tree.path(), test_packages(), test_diversions());
    std::string why;
    const std::unique_ptr<DpkgDatabase> database = DpkgDatabase::open(tree.path(), &why);
    ASSERT_NE(database, nullptr) << why;
    EXPECT_EQ(database->package_count(), 6U);
    for (const OwnersCase& c : cases) {
        EXPECT_EQ(database->owners(c.path), c.owners) << c.path;
    }
}

TEST(DpkgDatabaseTest, ListsThatCannotBeReadOwnNothing) {
    TempTree tree;
    write_dpkg_admin_dir(tree.path(), test_packages());
    std::filesystem::remove(tree.file("info/login.list"));
    std::string why;
    const std::unique_ptr<DpkgDatabase> database = DpkgDatabase::open(tree.path(), &why);
    ASSERT_NE(database, nullptr) << why;
    EXPECT_TRUE(database->owners("/usr/bin/su").empty());
    EXPECT_EQ(database->owners("/usr/bin/cat").size(), 1U);
}

TEST(DpkgDatabaseTest, WithoutItsStatusFileThereIsNone) {
    TempTree tree;
    std::string why;
    EXPECT_EQ(DpkgDatabase::open(tree.file("missing"), &why), nullptr);
    EXPECT_EQ(why, tree.file("missing") + "/status cannot be read");
}

}  // namespace
