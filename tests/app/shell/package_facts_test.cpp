// SPDX-License-Identifier: MIT
// The package facts of a finding: which owner is named and whether the package explains it, the
// words the finding lines give them, and what explained and accepted findings do to the summary
// line and the exit status.
#include "app/package_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/finding_lines.h"
#include "app/run_outcome.h"

namespace {

// Two different texts of 32 hex digits: content_md5 is what a file's content hashes to in the
// cases, other_md5 a listed sum that cannot equal it.
constexpr const char* content_md5 = "0123456789abcdef0123456789abcdef";
constexpr const char* other_md5 = "fedcba9876543210fedcba9876543210";

// One row: the kind, owners and content go in, while package, match and hashes are what must come
// out.
struct FactsCase {
    const char* name;
    FindingKind kind;
    // Each owner is a name, a version and the MD5 its package lists, empty when it lists none. The
    // order counts: if no sum matches, the first owner that lists one is named.
    std::vector<PackageOwner> owners;
    std::string content;  // what the content's MD5 gives ("": unreadable)
    const char* package;
    PackageMatch match;
    int hashes;  // how often the content is hashed
};

// An owner without a listed sum leaves the match unknown, and nothing is hashed. A removed file
// has no content to compare, so its owners decide alone: none left means the package dropped it
// (matches), one left means it is still listed (differs).
TEST(PackageFactsTest, NameTheOwnerAndWhetherItExplainsTheFinding) {
    // In "the owner whose sum matches", vim lists nothing, a lists other_md5 and b lists
    // content_md5. The result is b, although a comes earlier, and the content is hashed once for
    // both comparisons.
    const FactsCase cases[] = {
        {"changed, no package",
         FindingKind::changed,
         {},
         content_md5,
         "",
         PackageMatch::unknown,
         0},
        {"changed as the package lists it",
         FindingKind::changed,
         {{"login", "1:4.13+dfsg1-1", content_md5}},
         content_md5,
         "login",
         PackageMatch::matches,
         1},
        {"changed unlike the package",
         FindingKind::changed,
         {{"coreutils", "9.1-1", other_md5}},
         content_md5,
         "coreutils",
         PackageMatch::differs,
         1},
        {"unreadable",
         FindingKind::created,
         {{"coreutils", "9.1-1", other_md5}},
         "",
         "coreutils",
         PackageMatch::differs,
         1},
        {"no sum listed",
         FindingKind::changed,
         {{"vim", "2:9.0-1", ""}},
         content_md5,
         "vim",
         PackageMatch::unknown,
         0},
        {"the owner whose sum matches",
         FindingKind::replaced,
         {{"vim", "1", ""}, {"a", "1", other_md5}, {"b", "2", content_md5}},
         content_md5,
         "b",
         PackageMatch::matches,
         1},
        {"the first owner listing a sum",
         FindingKind::changed,
         {{"vim", "1", ""}, {"a", "1", other_md5}},
         content_md5,
         "a",
         PackageMatch::differs,
         1},
        {"removed, dropped by its package",
         FindingKind::removed,
         {},
         content_md5,
         "",
         PackageMatch::matches,
         0},
        {"removed, still listed",
         FindingKind::removed,
         {{"coreutils", "9.1-1", other_md5}},
         content_md5,
         "coreutils",
         PackageMatch::differs,
         0},
    };
    for (const FactsCase& c : cases) {
        // Counted afresh for each row, so that one row's hashing cannot hide in the next one's
        // count.
        int hashes = 0;
        // The content's MD5 is passed as a callable, so it is worked out only when an owner's sum
        // needs it. An empty result, an unreadable file, against a listed sum gives differs and
        // not unknown.
        const FindingPackage facts = package_facts_of(c.kind, c.owners, [&] {
            ++hashes;
            return c.content;
        });
        // Expected even without owners: it tells "looked up, no package" from facts never asked
        // for, which leave a finding line without its parentheses.
        EXPECT_TRUE(facts.asked) << c.name;
        EXPECT_EQ(facts.name, c.package) << c.name;
        EXPECT_EQ(facts.match, c.match) << c.name;
        EXPECT_EQ(hashes, c.hashes) << c.name;
        // A match does not accept a finding by itself; the matching rows expect false here too.
        EXPECT_FALSE(facts.accepted) << c.name;
    }
}

TEST(PackageFactsTest, FindingLinesSayThemAfterThePath) {
    // The package's values stand in the order asked, name, version, match, accepted.
    struct LineCase {
        FindingKind kind;
        const char* path;
        FindingPackage package;
        const char* line;
    };
    // The same match reads differently by kind and name. Differs is "DOES NOT MATCH the package"
    // for a changed file but "still listed by the package" for a removed one; unknown is "no
    // package" without a name and "no MD5 sum in the package" with one. An empty version leaves no
    // gap after the name.
    const LineCase cases[] = {
        {FindingKind::changed,
         "/usr/bin/su",
         {true, "login", "1:4.13+dfsg1-1", PackageMatch::matches, false},
         "changed /usr/bin/su (login 1:4.13+dfsg1-1, matches the package)"},
        {FindingKind::changed,
         "/usr/bin/ls",
         {true, "coreutils", "9.1-1", PackageMatch::differs, false},
         "changed /usr/bin/ls (coreutils 9.1-1, DOES NOT MATCH the package)"},
        {FindingKind::created,
         "/usr/local/bin/x",
         {true, "", "", PackageMatch::unknown, false},
         "new /usr/local/bin/x (no package)"},
        {FindingKind::removed,
         "/usr/bin/old",
         {true, "", "", PackageMatch::matches, true},
         "removed /usr/bin/old (no package, accepted)"},
        {FindingKind::removed,
         "/usr/bin/ls",
         {true, "coreutils", "9.1-1", PackageMatch::differs, false},
         "removed /usr/bin/ls (coreutils 9.1-1, still listed by the package)"},
        {FindingKind::replaced,
         "/usr/bin/su",
         {true, "login", "1:4.13+dfsg1-1", PackageMatch::matches, true},
         "replaced /usr/bin/su (login 1:4.13+dfsg1-1, matches the package, accepted)"},
        {FindingKind::changed,
         "/usr/bin/vi",
         {true, "vim", "", PackageMatch::unknown, false},
         "changed /usr/bin/vi (vim, no MD5 sum in the package)"},
        {FindingKind::changed, "/usr/bin/su", {}, "changed /usr/bin/su"},
    };
    for (const LineCase& c : cases) {
        Finding finding;
        finding.kind = c.kind;
        finding.path = c.path;
        finding.package = c.package;
        EXPECT_EQ(finding_line(finding, true), c.line);
    }
}

TEST(PackageFactsTest, OnlyFindingsThatRemainMakeStatusFour) {
    // One of the two changes is explained, yet the status stays exit_changed: an explanation shows
    // in the summary only, and just accepted findings stop counting.
    const RunOutcome explained{.checked = 10, .changed = 2, .package_scans = 1, .explained = 1};
    EXPECT_EQ(exit_status(explained), exit_changed);
    EXPECT_EQ(summary_line(explained),
              "fileward: 10 files checked, 0 new, 2 changed (1 explained by packages), 0 removed, "
              "0 failures, 0.0 s\n");

    // Every finding is accepted here: 2 of 2 changed, 1 of 1 removed and 1 of 1 new, which leaves
    // none for the status and gives 2 + 1 + 1 = 4 accepted in the summary.
    RunOutcome accepted = explained;
    accepted.accepting = true;
    accepted.explained = 2;
    accepted.accepted_changed = 2;
    accepted.removed = 1;
    accepted.accepted_removed = 1;
    // Both counts are needed: the status goes by the files created after the baseline, the
    // summary's "new" by created.
    accepted.created_after_baseline = 1;
    accepted.created = 1;
    accepted.accepted_created = 1;
    EXPECT_EQ(exit_status(accepted), exit_all_clear);
    EXPECT_EQ(summary_line(accepted),
              "fileward: 10 files checked, 1 new, 2 changed (2 explained by packages), 1 removed, "
              "0 failures, 4 accepted, 0.0 s\n");

    // Taking back two acceptances leaves 2 - 1 = 1 changed and 1 - 0 = 1 new file, while the
    // removed one stays accepted, so the line must not name it.
    RunOutcome kept = accepted;
    kept.accepted_changed = 1;
    kept.accepted_created = 0;
    EXPECT_EQ(exit_status(kept), exit_changed);
    const std::string line = exit_status_line(kept);
    EXPECT_NE(line.find("1 changed file found and kept"), std::string::npos) << line;
    EXPECT_NE(line.find("1 new file found and kept since the baseline"), std::string::npos) << line;
    EXPECT_EQ(line.find("removed file"), std::string::npos) << line;
}

// The first argument wins when it is not empty, then the second. An empty or null second argument,
// null being what getenv gives for an unset variable, falls through to the default path.
TEST(PackageFactsTest, TheAdminDirectoryIsTheOptionsThenTheEnvironmentsThenDpkgs) {
    EXPECT_EQ(dpkg_admin_dir_of("/srv/root/var/lib/dpkg", "/elsewhere"), "/srv/root/var/lib/dpkg");
    EXPECT_EQ(dpkg_admin_dir_of("", "/elsewhere"), "/elsewhere");
    EXPECT_EQ(dpkg_admin_dir_of("", ""), "/var/lib/dpkg");
    EXPECT_EQ(dpkg_admin_dir_of("", nullptr), "/var/lib/dpkg");
}

}  // namespace
