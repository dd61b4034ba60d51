// SPDX-License-Identifier: MIT
// The values of the profile that the program cannot use as they are stored. Reading never stops
// at such a value: load_settings (settings.h) says on standard error which key it was and why,
// and uses the key's default in its place. The rules:
//
//   File      not empty, at most 254 characters, no control character (C0 or DEL)
//   EXT<i>    an extension as the command line takes it (valid_extension, cli/command_line.h)
//   Drives    empty (no drive), beginning with '1' (every drive), or at most 26 letters A to Z
//
// The intervals and the flags need no rule: any text reads as a number or as off.
#pragma once

#include <string_view>

// Null when name can be the report file; otherwise why not, a phrase ("is empty").
const char* report_file_problem(std::string_view name);

// Null when extension can be scanned; otherwise why not.
const char* extension_problem(std::string_view extension);

// Null when letters can be the stored drive selection; otherwise why not.
const char* drives_problem(std::string_view letters);
