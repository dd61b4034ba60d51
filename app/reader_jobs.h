// SPDX-License-Identifier: MIT
// The number of file readers of each scan thread in this run: --jobs on the command line, else
// the profile's Jobs key, else automatic (scan/file_readers.h, readers_per_thread).
//
//   key   stored form                                   when missing
//   Jobs  decimal 1 to 32: readers per scan thread     automatic
//
// Jobs is read by load_settings and never written: the Options dialog does not show it, and a
// value the user put into the profile stays there as it is. An unusable value is named on standard
// error (app/profile_values.h) and the number is then automatic.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

// Reads the Jobs key of the profile. Called by load_settings.
void load_jobs_setting();

// The readers each scan thread asks for in this run: 1 to 32, or 0 for automatic.
uint32_t jobs_option();
