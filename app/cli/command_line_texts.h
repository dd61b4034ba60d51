// SPDX-License-Identifier: MIT
// The texts of the command line: the usage text around the option lines (the option lines
// themselves are the option table's, in command_line.cpp), and the messages, after "fileward: "
// on standard error, of a command line that cannot be used (printf formats, %s for the option or
// the value as the user wrote it, shown safely).
#pragma once

// --- Usage ---
constexpr const char* usage_head =
    "Usage: fileward [OPTION]...\n"
    "Watches executable files for unexpected change. With no option, the window (or, without a "
    "display,\nthe terminal view in a terminal, an unattended run with neither) as the settings "
    "say.\n"
    "\n";
constexpr const char* usage_tail =
    "\n"
    "Exit status: 0 all clear, 1 another copy runs, 2 nothing to do, 3 could not scan,\n"
    "4 findings since the baseline (changed, removed, or new files beside an existing index),\n"
    "5 failures (a scan stopped before its end or a baseline lost included), 6 both 4 and 5.\n";

// --- A command line that cannot be used ---
constexpr const char* drive_item_format =
    "--drives: \"%s\" is not a drive such as C=/usr/bin (letters C to Z)";
constexpr const char* drive_twice_format = "--drives: drive %s: is given twice";
constexpr const char* extension_item_format =
    "--extensions: \"%s\" is not an extension (1 to 3 characters, no blank, dot or slash)";
constexpr const char* too_many_extensions_format =
    "--extensions: at most %s extensions can be given";
constexpr const char* jobs_value_format = "--jobs: \"%s\" is not a number of readers from 1 to 32";
constexpr const char* empty_directory_text = "-C/--directory: the directory is empty";
constexpr const char* empty_json_text = "--json: the file name is empty (\"-\" is standard output)";
constexpr const char* needs_value_format = "%s needs a value";
constexpr const char* takes_no_value_format = "%s takes no value";
constexpr const char* unknown_option_format = "unknown option %s";
constexpr const char* unexpected_argument_format = "unexpected argument \"%s\"";
// Two options that exclude each other (%s: each option).
constexpr const char* both_given_format = "%s and %s cannot both be given";
constexpr const char* empty_metrics_text = "--metrics: the file name is empty";
// An option that only a scan takes (%s: the option), given without --scan.
constexpr const char* without_scan_format = "%s is for --scan";
constexpr const char* empty_dpkg_admin_dir_text = "--dpkg-admindir: the directory is empty";
