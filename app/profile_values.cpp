// SPDX-License-Identifier: MIT
// The rules for the profile's values (see profile_values.h).
#include "app/profile_values.h"

#include <algorithm>

#include "app/cli/command_line.h"
#include "app/settings.h"
#include "app/shell_texts.h"

namespace {

// Checks stored profile values without changing them: each check returns null for a usable value,
// otherwise a phrase saying what is wrong.
constexpr size_t drive_count = 26;

bool control(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

const char* report_file_problem(std::string_view name) {
    if (name.empty()) {
        return profile_value_empty;
    }
    if (name.size() >= report_file_size) {
        return profile_file_too_long;
    }
    return std::any_of(name.begin(), name.end(), control) ? profile_value_control : nullptr;
}

const char* extension_problem(std::string_view extension) {
    return valid_extension(extension) ? nullptr : profile_extension_unusable;
}

const char* drives_problem(std::string_view letters) {
    // The empty test must come first, as front needs a character. Whatever follows a leading '1'
    // is not examined.
    if (letters.empty() || letters.front() == '1') {
        return nullptr;
    }
    const bool letters_only =
        std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // Repeated letters pass, but count towards the 26.
    return letters_only && letters.size() <= drive_count ? nullptr : profile_drives_unusable;
}
