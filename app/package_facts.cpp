// SPDX-License-Identifier: MIT
// The package facts of the findings (see package_facts.h).
#include "app/package_facts.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/shell_texts.h"
#include "packages/dpkg_database.h"
#include "packages/file_md5.h"
#include "scan/shown_name.h"

namespace {

// Looks up which packages list a finding's file, judges its content against their MD5s, and words
// and counts the outcome. A scan starts with begin_package_facts, which drops the old database and
// zeroes the counts; add_package_facts then opens the database at the first finding that needs it
// and fills finding.package. The wording, the counting and explained_by_package read only that
// filled record, so they must come after it. The database is shared under one lock, while the
// counts are atomics that need none.
constexpr const char* default_admin_dir = "/var/lib/dpkg";

// The run's package database. admin_dir, given and baseline are set in the main thread while no
// scan thread runs; the rest under lock.
struct Database {
    std::string admin_dir;
    bool given = false;
    bool baseline = false;
    std::mutex lock;
    bool tried = false;  // this scan has tried to read it
    std::unique_ptr<PackageDatabase> database;
};

Database packages;

// Atomics, because count_package_facts may run in several threads at once without taking
// packages.lock.
struct Counts {
    std::atomic<bool> asked{false};
    std::atomic<int64_t> explained{0};
    std::atomic<int64_t> accepted_changed{0};
    std::atomic<int64_t> accepted_created{0};
    std::atomic<int64_t> accepted_removed{0};
};

Counts counts;

// The owners of path, reading the database at the first call of the scan. False when there is
// no database.
bool owners_of(const std::string& path, std::vector<PackageOwner>& owners) {
    // Held through both the opening and the query, so a second thread waits for the first to
    // finish reading instead of opening the database again. The hashing in add_package_facts
    // happens after it is released.
    const std::lock_guard<std::mutex> hold(packages.lock);
    if (!packages.tried) {
        // Set before the attempt, so a database that cannot be opened is tried, and complained
        // about, once per scan and not once per finding.
        packages.tried = true;
        std::string why;
        packages.database = DpkgDatabase::open(packages.admin_dir, &why);
        if (!packages.database && packages.given) {
            std::fprintf(stderr, "fileward: %s%s\n", no_package_database_text,
                         shown_name(why).c_str());
        }
    }
    if (!packages.database) {
        return false;
    }
    owners = packages.database->owners(path);
    return true;
}

}  // namespace

// An environment variable that is set but empty counts as unset, so the result is empty in no case
// but an empty default.
std::string dpkg_admin_dir_of(const std::string& dir, const char* environment) {
    if (!dir.empty()) {
        return dir;
    }
    return environment != nullptr && *environment != '\0' ? environment : default_admin_dir;
}

void configure_package_facts(const std::string& admin_dir, bool given) {
    packages.admin_dir = admin_dir;
    packages.given = given;
}

void begin_package_facts(bool baseline) {
    const std::lock_guard<std::mutex> hold(packages.lock);
    packages.baseline = baseline;
    // Clearing tried makes the next owners_of open the database afresh; resetting the pointer
    // alone would leave the scan without one.
    packages.tried = false;
    packages.database.reset();
    counts.asked = false;
    counts.explained = 0;
    counts.accepted_changed = 0;
    counts.accepted_created = 0;
    counts.accepted_removed = 0;
}

bool wants_package_facts(const Finding& finding) {
    if (packages.admin_dir.empty() || finding.path.empty()) {
        return false;
    }
    switch (finding.kind) {
        case FindingKind::changed:
        case FindingKind::replaced:
        case FindingKind::removed:
            return true;
        case FindingKind::created:
            // Without a baseline new files are not findings, so no package is asked about them.
            return packages.baseline;
        default:
            return false;
    }
}

void add_package_facts(Finding& finding) {
    std::vector<PackageOwner> owners;
    // The order matters: a finding that wants no facts must not cause the database to be read. On
    // either failure finding.package is left as it was, so asked is not set.
    if (!wants_package_facts(finding) || !owners_of(finding.path, owners)) {
        return;
    }
    finding.package =
        package_facts_of(finding.kind, owners, [&finding] { return file_md5(finding.path); });
}

FindingPackage package_facts_of(FindingKind kind, const std::vector<PackageOwner>& owners,
                                const std::function<std::string()>& content_md5) {
    FindingPackage facts;
    facts.asked = true;
    if (owners.empty()) {
        // For a removed file the meaning turns round: no package listing it explains the removal,
        // so that is a match, while a package that still lists it makes it differ.
        if (kind == FindingKind::removed) {
            facts.match = PackageMatch::matches;
        }
        return facts;
    }
    const PackageOwner* named = &owners.front();
    if (kind == FindingKind::removed) {
        facts.match = PackageMatch::differs;
    } else {
        // Take owners A without an MD5, B with x and C with y. Content y names C and matches;
        // content z names B, the first with an MD5, and differs. If none had an MD5, A would be
        // named, the content would not be hashed and match would keep its default.
        const PackageOwner* listing_sum = nullptr;
        for (const PackageOwner& owner : owners) {
            if (!owner.md5.empty() && listing_sum == nullptr) {
                listing_sum = &owner;
            }
        }
        if (listing_sum != nullptr) {
            const std::string md5 = content_md5();
            named = listing_sum;
            facts.match = PackageMatch::differs;
            for (const PackageOwner& owner : owners) {
                // An unreadable file gives an empty md5, which would equal the empty md5 of an
                // owner that lists none; the test keeps that from passing as a match.
                if (!md5.empty() && owner.md5 == md5) {
                    named = &owner;
                    facts.match = PackageMatch::matches;
                    break;
                }
            }
        }
    }
    facts.name = named->package;
    facts.version = named->version;
    return facts;
}

// Decides both what accepted_results may take into the index and what is counted as explained, so
// a change here alters both.
bool explained_by_package(const Finding& finding) {
    return finding.package.asked && finding.package.match == PackageMatch::matches;
}

std::string package_facts_tip(const Finding& finding) {
    const FindingPackage& package = finding.package;
    if (!package.asked) {
        return {};
    }
    std::string words;
    // package_facts_of leaves the name empty only when there are no owners, unless an owner's own
    // package name is empty.
    if (package.name.empty()) {
        words = no_package_text;
    } else {
        words = package.name + (package.version.empty() ? "" : " " + package.version) + ", ";
        switch (package.match) {
            case PackageMatch::matches:
                words += package_matches_text;
                break;
            case PackageMatch::differs:
                words += finding.kind == FindingKind::removed ? package_still_lists_text
                                                              : package_differs_text;
                break;
            case PackageMatch::unknown:
                words += package_no_sum_text;
                break;
        }
    }
    // Outside the branches above, because an accepted removal has no package name and still needs
    // the word.
    if (package.accepted) {
        words += std::string(", ") + package_accepted_text;
    }
    return words;
}

// An empty tip stays empty, so a finding without facts does not get a bare pair of parentheses.
std::string package_facts_words(const Finding& finding) {
    const std::string tip = package_facts_tip(finding);
    return tip.empty() ? tip : " (" + tip + ")";
}

void count_package_facts(const Finding& finding) {
    if (!finding.package.asked) {
        return;
    }
    counts.asked = true;
    // Both kinds count, since acceptance turns a changed finding into a replaced one; testing for
    // changed alone would lose the accepted files.
    if ((finding.kind == FindingKind::changed || finding.kind == FindingKind::replaced) &&
        explained_by_package(finding)) {
        ++counts.explained;
    }
    if (!finding.package.accepted) {
        return;
    }
    switch (finding.kind) {
        // An accepted change arrives here as replaced, with the mark copied by accept_changed. A
        // replaced file without the mark has already returned above.
        case FindingKind::replaced:
            ++counts.accepted_changed;
            break;
        case FindingKind::created:
            ++counts.accepted_created;
            break;
        case FindingKind::removed:
            ++counts.accepted_removed;
            break;
        default:
            break;
    }
}

// Each counter is loaded on its own, so the figures agree with one another only when no thread is
// still counting.
PackageTally package_tally() {
    return PackageTally{counts.asked, counts.explained, counts.accepted_changed,
                        counts.accepted_created, counts.accepted_removed};
}
