// SPDX-License-Identifier: MIT
// The package facts of a scan's findings: what the package database (packages/) says about the
// file of each changed, replaced, removed and, on a scan with a baseline, new file. The scan's
// output (app/scan_outputs.h) adds them to a finding's record once, before every output takes
// it, so the finding lines, the JSON report and the journal say the same.
//
// The database is read at the first finding that asks, once per scan (a package upgrade may come
// between two scans of one run), so a scan without findings never reads it; the content of a
// file is hashed only when it has a finding and a package lists an MD5 for it.
//
// Threads: configure and begin from the main thread while no scan thread runs; add_package_facts
// from any thread (one reads the database at a time; the hashing runs beside).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packages/package_database.h"
#include "scan/scan_findings.h"

// The dpkg admin directory of this run: dir as given (--dpkg-admindir), else $DPKG_ADMINDIR
// when set and not empty, else /var/lib/dpkg.
std::string dpkg_admin_dir_of(const std::string& dir, const char* environment);

// Sets the run's package database: the dpkg database in admin_dir; given: named by the user,
// so that a database that cannot be read is said on standard error (a missing default one is
// a system without dpkg, and says nothing). Empty admin_dir: no package facts.
void configure_package_facts(const std::string& admin_dir, bool given);

// Before a scan: the last scan's database is forgotten; baseline: the scan's new files are
// findings (name_new_files_of_scan).
void begin_package_facts(bool baseline);

// Whether the finding is one the package facts speak about on this scan.
bool wants_package_facts(const Finding& finding);

// Fills finding.package when the run has a package database and wants_package_facts.
void add_package_facts(Finding& finding);

// The facts of a finding of kind from the packages listing its file (owners, in the database's
// order) and content_md5, which gives the MD5 of its content (empty when it cannot be read: no
// match) and is called at most once, only when a package lists an MD5 for the file. Of several
// owners the first whose MD5 the content has is named, else the first that lists an MD5, else
// the first.
FindingPackage package_facts_of(FindingKind kind, const std::vector<PackageOwner>& owners,
                                const std::function<std::string()>& content_md5);

// True when the package database explains the finding: it is one --accept-packaged accepts.
bool explained_by_package(const Finding& finding);

// The finding lines' words for a finding's facts: " (login 1:4.13-1, matches the package)",
// " (coreutils 9.1-1, DOES NOT MATCH the package)", " (no package)", for a removed file a
// package still lists " (coreutils 9.1-1, still listed by the package)"; empty when not asked.
std::string package_facts_words(const Finding& finding);
// The same words without the parentheses and the space before them, for the tip of a finding's
// lines in the window (app/list_poster.h): "coreutils 9.1-1, DOES NOT MATCH the package".
std::string package_facts_tip(const Finding& finding);

// What the package facts came to in the scan since begin_package_facts.
struct PackageTally {
    bool asked = false;     // a finding's facts were asked of a package database
    int64_t explained = 0;  // changed and replaced files whose content matches their package
    // The findings --accept-packaged took into the index, by kind: changed (now replaced), new
    // and removed files.
    int64_t accepted_changed = 0;
    int64_t accepted_created = 0;
    int64_t accepted_removed = 0;
};

// Counts the facts of a finding as told to the outputs (after acceptance). Any thread.
void count_package_facts(const Finding& finding);

// The tally of the scan. Main thread, while no scan thread runs.
PackageTally package_tally();
