// SPDX-License-Identifier: MIT
// File name patterns of the directory search.
#pragma once

#include <string_view>

// Whether name matches pattern, both in the program's form (host_path.h). Letters compare
// without regard to ASCII case; '*' matches any run of characters, dots included, and '?' exactly
// one character (a UTF-8 sequence counts as one). A pattern ending in ".*" also matches a name
// that matches the pattern without it, so "*.*" matches every name and "README.*" matches README.
// Runs in time proportional to the product of the two lengths at worst, never exponential.
bool name_matches(std::string_view pattern, std::string_view name);
