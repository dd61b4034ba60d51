// SPDX-License-Identifier: MIT
// File name patterns: '*' and '?' matched with one backtracking point (the latest '*').
#include "platform/kernel/name_match.h"

namespace {

char folded(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes of the character that starts at name[i]: a lead byte and its continuation bytes.
size_t character_length(std::string_view name, size_t i) {
    size_t end = i + 1;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end - i;
}

// The classic wildcard walk: on a mismatch, let the latest '*' take one more character and try
// again from just after it. Each '*' only ever moves forward, so the work stays bounded.
bool wildcard_matches(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;  // position in pattern just after the latest '*'
    size_t star_name = 0;                  // position in name that '*' has taken up to
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_name = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += character_length(name, n);
        } else if (p < pattern.size() && folded(pattern[p]) == folded(name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star;
            star_name += character_length(name, star_name);
            n = star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool name_matches(std::string_view pattern, std::string_view name) {
    if (wildcard_matches(pattern, name)) {
        return true;
    }
    return pattern.ends_with(".*") && wildcard_matches(pattern.substr(0, pattern.size() - 2), name);
}
