// SPDX-License-Identifier: MIT
// The texts of the progress line of --scan (progress_text.h), spelled exactly as the line shows
// them: "fileward: 12,345 files checked, 1.8 GB/s, /usr/lib/x86_64-linux-gnu/dri": the prefix, the
// count with its thousands grouped, the rate in decimal units, the directory; a directory cut to
// the terminal's width keeps its end, after the cut mark.
#pragma once

constexpr const char* progress_prefix = "fileward: ";
constexpr const char* progress_files_checked_text = " files checked";
constexpr const char* progress_separator = ", ";
constexpr char progress_group_separator = ',';
constexpr const char* progress_rate_units[] = {"B/s", "kB/s", "MB/s", "GB/s", "TB/s"};
constexpr const char* progress_cut_mark = "...";
