// SPDX-License-Identifier: MIT
// The text of the progress line that `--scan` keeps on standard error while its scan runs:
//   fileward: 12,345 files checked, 1.8 GB/s, /usr/lib/x86_64-linux-gnu/dri
// the files checked so far, the bytes read per second and the directory being walked by its host
// path in its shown form (scan/shown_name.h), so the text holds no control character. Its texts
// are in app/cli/progress_texts.h.
//
// Widths are counted in terminal columns, by a rule that never counts a character narrower than
// a terminal shows it: one column for each character below U+1100, two for every other (the
// wide East Asian characters and emoji among them), whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// n with its thousands grouped: "0", "999", "12,345", "1,234,567".
std::string grouped_count(int64_t n);

// A rate in decimal units (B/s, kB/s, MB/s, GB/s, TB/s) with one decimal below 10 and none from
// 10 on: "0 B/s", "512 B/s", "1.8 GB/s", "250 MB/s". Bytes take no decimal.
std::string byte_rate_text(double bytes_per_second);

// The columns text takes on a terminal (see above); text is well-formed UTF-8, as shown names
// are.
size_t text_columns(std::string_view text);

// The progress line's text, at most columns wide (0: no limit). Where the whole line does not
// fit, the directory loses its beginning, marked by "..." in front, so that its last names stay;
// where not one column of it would be left, the line is the counts alone, cut at the width.
// directory empty (no directory entered yet): the line ends after the rate.
std::string progress_text(int64_t checked, double bytes_per_second, std::string_view directory,
                          size_t columns);
