// SPDX-License-Identifier: MIT
// The command line: what a run is asked to do beyond the stored settings. Parsed with
// getopt_long; with no options the program runs as its settings say.
//
//   --scan                one unattended scan, as if Start and End were on and no display were
//                         set; prints a line for each finding and a summary line
//   --quiet               with --scan, nothing on standard output when the status is 0
//   --progress            with --scan, its progress on standard error: a line in place on a
//                         terminal, elsewhere a plain line once a second
//   --no-progress         with --scan, no progress line, not even on a terminal
//   --replace             Replace on for this run only
//   --hidden              Hidden on for this run only: names beginning with '.' are walked too
//   -C DIR, --directory DIR   work in DIR (index, last good copy, report)
//   --user-data           work in $XDG_DATA_HOME/fileward (~/.local/share/fileward)
//   --json FILE           also write the JSON report to FILE ("-": standard output)
//   --metrics FILE        after each scan, write its metrics to FILE for Prometheus
//   --drives C=DIR,...    the drive map of this run; every letter given is selected
//   --extensions E,...    the extension list of this run
//   --jobs N              N file readers per scan thread in this run (1: each thread reads itself)
//   --journal             send findings to the journal
//   --dpkg-admindir DIR   the dpkg database the findings are explained by (default
//                         $DPKG_ADMINDIR, else /var/lib/dpkg)
//   --accept-packaged     with --scan, Replace off: take into the index the findings the package
//                         database explains (app/package_acceptance.h)
//   --no-start            do not act on the Start and End options in this run
//   --terminal            the terminal view
//   --help, --version
//
// Relative paths on the command line are taken from the starting directory; they are made
// absolute here, so nothing depends on a later change of directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CommandLine {
    bool scan = false;
    bool quiet = false;
    bool progress = false;     // --progress
    bool no_progress = false;  // --no-progress
    bool replace = false;
    bool hidden = false;
    bool journal = false;
    bool accept_packaged = false;
    bool no_start = false;
    bool terminal = false;
    bool help = false;
    bool version = false;
    std::string directory;  // absolute; empty: the starting directory
    bool user_data = false;
    std::string json;            // absolute path, "-", or empty for none
    std::string metrics;         // absolute path, or empty for none
    std::string dpkg_admin_dir;  // absolute; empty: not given
    bool drives_given = false;
    std::vector<std::pair<char, std::string>> drives;  // upper-case letter, absolute directory
    bool extensions_given = false;
    std::vector<std::string> extensions;  // 1 to 3 characters each, as given, each once
    uint32_t jobs = 0;                    // 1 to 32; 0: not given
};

// Parses argv (argv[0] is the program) with start_dir as the starting directory for relative
// paths. True with the options in *line; false with a one-line message naming the option in
// *error (no "fileward: " prefix, no line end).
bool parse_command_line(int argc, char* const* argv, const std::string& start_dir,
                        CommandLine* line, std::string* error);

// Whether extension is one the extension list can take: 1 to 3 characters, none of them a blank,
// '.', '/', '\\' or a control character. The profile's extensions follow the same rule.
bool valid_extension(std::string_view extension);

// Reads text as a number of file readers per scan thread: decimal digits alone, 1 to 32. True
// with the number in *jobs; false (*jobs unchanged) for anything else. The profile's Jobs key
// follows the same rule.
bool parse_jobs(std::string_view text, uint32_t* jobs);

// The usage text, several lines, each ending in a line feed.
std::string usage_text();
