// SPDX-License-Identifier: MIT
// The text of the progress line (see progress_text.h).
#include "app/cli/progress_text.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/cli/progress_texts.h"

namespace {

// One character of well-formed UTF-8 text: where it starts, its bytes and its columns.
struct Character {
    size_t start;
    size_t size;
    size_t columns;
};

// The characters of text in order. A lead byte says how many bytes follow it; a three-byte
// character from U+1100 on and every four-byte one count two columns.
std::vector<Character> characters_of(std::string_view text) {
    std::vector<Character> characters;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        size = std::min(size, text.size() - at);
        size_t columns = size < 3 ? 1 : 2;
        if (size == 3) {
            const unsigned code = (lead & 0x0FU) << 12U |
                                  (static_cast<unsigned char>(text[at + 1]) & 0x3FU) << 6U |
                                  (static_cast<unsigned char>(text[at + 2]) & 0x3FU);
            columns = code < 0x1100 ? 1 : 2;
        }
        characters.push_back({at, size, columns});
        at += size;
    }
    return characters;
}

// The longest beginning of text that takes at most columns.
std::string_view leading(std::string_view text, size_t columns) {
    size_t taken = 0;
    size_t end = 0;
    for (const Character& c : characters_of(text)) {
        if (taken + c.columns > columns) {
            break;
        }
        taken += c.columns;
        end = c.start + c.size;
    }
    return text.substr(0, end);
}

// The longest end of text that takes at most columns.
std::string_view trailing(std::string_view text, size_t columns) {
    const std::vector<Character> characters = characters_of(text);
    size_t taken = 0;
    size_t start = text.size();
    for (auto c = characters.rbegin(); c != characters.rend(); ++c) {
        if (taken + c->columns > columns) {
            break;
        }
        taken += c->columns;
        start = c->start;
    }
    return text.substr(start);
}

}  // namespace

std::string grouped_count(int64_t n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string grouped = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += progress_group_separator;
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string byte_rate_text(double bytes_per_second) {
    double value = bytes_per_second > 0 ? bytes_per_second : 0;
    size_t unit = 0;
    // 999.5 and more would be shown as "1000": the next unit shows it as "1.0".
    while (value >= 999.5 && unit + 1 < std::size(progress_rate_units)) {
        value /= 1000;
        ++unit;
    }
    std::array<char, 32> number{};
    std::snprintf(number.data(), number.size(), unit > 0 && value < 9.95 ? "%.1f" : "%.0f", value);
    return std::string(number.data()) + " " + progress_rate_units[unit];
}

size_t text_columns(std::string_view text) {
    size_t columns = 0;
    for (const Character& c : characters_of(text)) {
        columns += c.columns;
    }
    return columns;
}

std::string progress_text(int64_t checked, double bytes_per_second, std::string_view directory,
                          size_t columns) {
    const std::string counts = std::string(progress_prefix) + grouped_count(checked) +
                               progress_files_checked_text + progress_separator +
                               byte_rate_text(bytes_per_second);
    if (directory.empty()) {
        return columns == 0 ? counts : std::string(leading(counts, columns));
    }
    const std::string line = counts + progress_separator;
    const size_t head = text_columns(line);
    if (columns == 0 || head + text_columns(directory) <= columns) {
        return line + std::string(directory);
    }
    const size_t mark = text_columns(progress_cut_mark);
    if (head + mark < columns) {
        return line + progress_cut_mark + std::string(trailing(directory, columns - head - mark));
    }
    return std::string(leading(counts, columns));
}
