// SPDX-License-Identifier: MIT
// --accept-packaged: the findings the package database explains (app/package_facts.h) are taken
// into the index, as Replace would take them, and every other finding is kept, as with Replace
// off: a changed file whose content matches its package gets its new CRC stored (a replaced
// result), a new one that matches is already entered and only counts as accepted, and the entry
// of a removed file no installed package lists any more is deleted. An entry that cannot be
// written is a failure with its own result, as the engine gives it, and is not accepted.
//
// Threads: configure from the main thread while no scan thread runs; accepted_results from the
// scan's output calls, taking index_lock for each change of the index.
#pragma once

#include <vector>

#include "scan/scan_output.h"

// Sets whether this run accepts what packages explain.
void configure_package_acceptance(bool on);
// Sets whether the next scan accepts it, whatever the run's setting (the window's command, which
// ends it at the scan's end).
void accept_packages_in_one_scan(bool on);
// Whether the scan accepts what packages explain: the run's setting or the one scan's.
bool package_acceptance_on();

// The results to tell for result, whose finding has its package facts: the result itself, or
// the result of its acceptance (and, when the index could not take it, the failure beside it).
std::vector<ScanResult> accepted_results(ScanResult result);
