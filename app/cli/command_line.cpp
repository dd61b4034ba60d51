// SPDX-License-Identifier: MIT
// The command line (see command_line.h).
#include "app/cli/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line_texts.h"
#include "scan/file_readers.h"
#include "scan/shown_name.h"

namespace {

// The format with its %s filled in by value and, where it has a second %s, by second (a format
// with one leaves second unread).
std::string formatted(const char* format, const std::string& value,
                      const std::string& second = "") {
    const int length = std::snprintf(nullptr, 0, format, value.c_str(), second.c_str());
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, value.c_str(), second.c_str());
    return text;
}

// Turns argv into a CommandLine in one getopt_long pass, then refuses combinations that contradict
// each other. Plain switches are set through a table of member pointers, while options with a
// value are checked and stored in the parsing loop or by the two list parsers. The first error
// fills the message and ends the parse, leaving the result partly filled, so it is meaningful only
// after true. The pass uses getopt's global variables, so two parses must not run at the same
// time.
constexpr size_t max_extension_length = 3;  // as the extension list takes them
constexpr size_t max_extension_count = 30;  // room in the extension table

// Codes of the long options without a short form.
enum : int {
    opt_scan = 256,
    opt_quiet,
    opt_progress,
    opt_no_progress,
    opt_replace,
    opt_hidden,
    opt_user_data,
    opt_json,
    opt_metrics,
    opt_drives,
    opt_extensions,
    opt_jobs,
    opt_journal,
    opt_dpkg_admin_dir,
    opt_accept_packaged,
    opt_no_start,
    opt_terminal,
    opt_help,
    opt_version,
};

// One row per option, in the usage text's order: the parser's long options, its short options,
// the switches and the usage text's option lines are all made from it. The usage line is two
// blanks, the option ("-C, --directory DIR") padded to usage_column, then help; a '\n' in help
// goes on under it at the same column.
struct OptionRow {
    const char* name;                  // the long name, without "--"
    int code;                          // the short letter, or an opt_ code for a long option alone
    const char* value;                 // the value's name in the usage text; null: takes no value
    const char* help;                  // the usage text's description
    bool CommandLine::*setting;        // the setting a switch turns on; null for one with a value
    const char* empty_text = nullptr;  // the message for an empty value, which the option may
                                       // not take; null: its value is judged as a whole
};
constexpr OptionRow option_rows[] = {
    {"scan", opt_scan, nullptr,
     "one unattended scan, then exit; prints a line for each\nfinding, then a summary line",
     &CommandLine::scan},
    {"quiet", opt_quiet, nullptr, "with --scan: print nothing when the exit status is 0",
     &CommandLine::quiet},
    {"progress", opt_progress, nullptr,
     "with --scan: show its progress on standard error, in\nplace on a terminal, elsewhere a line "
     "each second",
     &CommandLine::progress},
    {"no-progress", opt_no_progress, nullptr,
     "with --scan: no progress line, not even on a terminal", &CommandLine::no_progress},
    {"replace", opt_replace, nullptr, "replace changed checksums in this run",
     &CommandLine::replace},
    {"hidden", opt_hidden, nullptr,
     "also check files and enter directories whose names begin\nwith a dot in this run",
     &CommandLine::hidden},
    {"directory", 'C', "DIR", "keep the index and the report in DIR", nullptr,
     empty_directory_text},
    {"user-data", opt_user_data, nullptr, "keep them in $XDG_DATA_HOME/fileward",
     &CommandLine::user_data},
    {"json", opt_json, "FILE", "also write a JSON Lines report to FILE (- for standard output)",
     nullptr, empty_json_text},
    {"metrics", opt_metrics, "FILE",
     "after each scan, write its metrics to FILE for the\nPrometheus node exporter's textfile "
     "collector",
     nullptr, empty_metrics_text},
    {"drives", opt_drives, "C=DIR,...", "scan these directories as drives C:, ... in this run",
     nullptr},
    {"extensions", opt_extensions, "E,...",
     "scan these extensions in this run (* every file, SO* libraries)", nullptr},
    {"jobs", opt_jobs, "N",
     "read files with N threads per extension in this run\n(1 to 32; 1: one file at a time)",
     nullptr},
    {"journal", opt_journal, nullptr, "also send findings to the systemd journal",
     &CommandLine::journal},
    {"dpkg-admindir", opt_dpkg_admin_dir, "DIR",
     "explain findings by the dpkg database in DIR\n(default $DPKG_ADMINDIR, else /var/lib/dpkg)",
     nullptr, empty_dpkg_admin_dir_text},
    {"accept-packaged", opt_accept_packaged, nullptr,
     "with --scan: accept the changes the package database\nexplains, keep every other finding",
     &CommandLine::accept_packaged},
    {"no-start", opt_no_start, nullptr, "open the window without acting on Start and End",
     &CommandLine::no_start},
    {"terminal", opt_terminal, nullptr, "use the terminal view", &CommandLine::terminal},
    {"help", opt_help, nullptr, "show this text", &CommandLine::help},
    {"version", opt_version, nullptr, "show the version", &CommandLine::version},
};
constexpr size_t usage_column = 21;  // the option's width in its usage line, blanks included

bool is_short(int code) {
    return code < opt_scan;
}

// getopt_long's table of option_rows, ended by its zero row.
const option* long_options() {
    static const std::vector<option> table = [] {
        std::vector<option> rows;
        for (const OptionRow& row : option_rows) {
            rows.push_back({row.name, row.value != nullptr ? required_argument : no_argument,
                            nullptr, row.code});
        }
        rows.push_back({nullptr, 0, nullptr, 0});
        return rows;
    }();
    return table.data();
}

// getopt_long's short options: options stop at the first argument ('+'), a missing value is
// told apart (':'), then each short letter, with ':' when it takes a value.
const char* short_options() {
    static const std::string letters = [] {
        std::string text = "+:";
        for (const OptionRow& row : option_rows) {
            if (is_short(row.code)) {
                text += static_cast<char>(row.code);
                if (row.value != nullptr) {
                    text += ':';
                }
            }
        }
        return text;
    }();
    return letters.c_str();
}

// The row of the option code; null for none.
const OptionRow* row_of(int code) {
    for (const OptionRow& row : option_rows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// The path must not be empty, because front() is called on it; callers check that first. Parts
// such as ".." are kept as written. The root is handled apart so that "/" and "a" give "/a", not
// "//a".
std::string absolute(const std::string& start_dir, const std::string& path) {
    if (path.front() == '/') {
        return path;
    }
    return start_dir == "/" ? "/" + path : start_dir + "/" + path;
}

// The comma-separated items of text; empty items are kept, so the caller can refuse them.
std::vector<std::string> items_of(std::string_view text) {
    std::vector<std::string> items;
    size_t begin = 0;
    while (true) {
        const size_t comma = text.find(',', begin);
        // Without a further comma the length is npos - begin, which substr cuts to the rest of the
        // text. Thus "a,,b" gives "a", "" and "b", and an empty text gives one empty item.
        items.emplace_back(text.substr(begin, comma - begin));
        if (comma == std::string_view::npos) {
            return items;
        }
        begin = comma + 1;
    }
}

bool parse_drives(std::string_view text, const std::string& start_dir, CommandLine* line,
                  std::string* error) {
    line->drives.clear();
    for (const std::string& item : items_of(text)) {
        const char letter =
            item.empty() ? '\0'
                         : static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
        if (item.size() < 3 || item[1] != '=' || letter < 'C' || letter > 'Z') {
            *error = formatted(drive_item_format, shown_name(item));
            return false;
        }
        const bool repeated = std::any_of(line->drives.begin(), line->drives.end(),
                                          [letter](const auto& d) { return d.first == letter; });
        if (repeated) {
            *error = formatted(drive_twice_format, std::string(1, letter));
            return false;
        }
        std::string directory = absolute(start_dir, item.substr(2));
        while (directory.size() > 1 && directory.back() == '/') {
            directory.pop_back();
        }
        line->drives.emplace_back(letter, std::move(directory));
    }
    line->drives_given = true;
    return true;
}

bool parse_extensions(std::string_view text, CommandLine* line, std::string* error) {
    line->extensions.clear();
    for (const std::string& item : items_of(text)) {
        if (!valid_extension(item)) {
            *error = formatted(extension_item_format, shown_name(item));
            return false;
        }
        if (std::find(line->extensions.begin(), line->extensions.end(), item) ==
            line->extensions.end()) {
            line->extensions.push_back(item);
        }
    }
    if (line->extensions.size() > max_extension_count) {
        *error = formatted(too_many_extensions_format, std::to_string(max_extension_count));
        return false;
    }
    line->extensions_given = true;
    return true;
}

// The option as the user wrote it, for the messages.
std::string option_name(int code) {
    std::string name = is_short(code) ? std::string("-") + static_cast<char>(code) + "/" : "";
    if (const OptionRow* row = row_of(code)) {
        return name + "--" + row->name;
    }
    return name;
}

}  // namespace

bool valid_extension(std::string_view extension) {
    return !extension.empty() && extension.size() <= max_extension_length &&
           std::none_of(extension.begin(), extension.end(), [](char c) {
               return c == '/' || c == '\\' || c == '.' ||
                      std::iscntrl(static_cast<unsigned char>(c)) || c == ' ';
           });
}

bool parse_jobs(std::string_view text, uint32_t* jobs) {
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return false;
    }
    uint32_t number = 0;
    for (const char c : text) {
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    if (number < 1 || number > max_file_readers) {
        return false;
    }
    *jobs = number;
    return true;
}

bool parse_command_line(int argc, char* const* argv, const std::string& start_dir,
                        CommandLine* line, std::string* error) {
    *line = CommandLine{};
    opterr = 0;  // the messages are ours
    optind = 0;  // a new scan of a new argv (glibc: also resets its internal state)
    int code = 0;
    while ((code = getopt_long(argc, argv, short_options(), long_options(), nullptr)) != -1) {
        const OptionRow* row = row_of(code);
        if (row != nullptr && row->setting != nullptr) {
            line->*row->setting = true;
            continue;
        }
        const std::string value = optarg != nullptr ? optarg : "";
        if (row != nullptr && row->empty_text != nullptr && value.empty()) {
            *error = row->empty_text;
            return false;
        }
        switch (code) {
            case 'C':
                line->directory = absolute(start_dir, value);
                break;
            case opt_json:
                line->json = value == "-" ? value : absolute(start_dir, value);
                break;
            case opt_metrics:
                line->metrics = absolute(start_dir, value);
                break;
            case opt_dpkg_admin_dir:
                line->dpkg_admin_dir = absolute(start_dir, value);
                break;
            case opt_drives:
                if (!parse_drives(value, start_dir, line, error)) {
                    return false;
                }
                break;
            case opt_extensions:
                if (!parse_extensions(value, line, error)) {
                    return false;
                }
                break;
            case opt_jobs:
                if (!parse_jobs(value, &line->jobs)) {
                    *error = formatted(jobs_value_format, shown_name(value));
                    return false;
                }
                break;
            case ':':
                *error = formatted(needs_value_format, option_name(optopt));
                return false;
            default:
                // optopt: 0 for an unknown long option, the option's code for a value given to
                // an option that takes none, the character for an unknown short option.
                if (optopt >= opt_scan) {
                    *error = formatted(takes_no_value_format, option_name(optopt));
                } else if (optopt != 0) {
                    *error = formatted(unknown_option_format,
                                       std::string("-").append(
                                           shown_name(std::string(1, static_cast<char>(optopt)))));
                } else {
                    *error = formatted(unknown_option_format, shown_name(argv[optind - 1]));
                }
                return false;
        }
    }
    if (optind < argc) {
        *error = formatted(unexpected_argument_format, shown_name(argv[optind]));
        return false;
    }
    if (!line->directory.empty() && line->user_data) {
        // The long name alone: option_name gives -C too.
        *error = formatted(both_given_format, "--directory", option_name(opt_user_data));
        return false;
    }
    if (line->scan && (line->no_start || line->terminal)) {
        *error = formatted(both_given_format, option_name(opt_scan),
                           option_name(line->no_start ? opt_no_start : opt_terminal));
        return false;
    }
    if (line->quiet && !line->scan) {
        *error = formatted(without_scan_format, option_name(opt_quiet));
        return false;
    }
    if (line->progress && line->no_progress) {
        *error =
            formatted(both_given_format, option_name(opt_progress), option_name(opt_no_progress));
        return false;
    }
    if ((line->progress || line->no_progress) && !line->scan) {
        *error = formatted(without_scan_format,
                           option_name(line->progress ? opt_progress : opt_no_progress));
        return false;
    }
    if (line->accept_packaged && !line->scan) {
        *error = formatted(without_scan_format, option_name(opt_accept_packaged));
        return false;
    }
    if (line->accept_packaged && line->replace) {
        *error = formatted(both_given_format, option_name(opt_accept_packaged),
                           option_name(opt_replace));
        return false;
    }
    return true;
}

std::string usage_text() {
    std::string text = usage_head;
    for (const OptionRow& row : option_rows) {
        std::string option =
            is_short(row.code) ? std::string("-") + static_cast<char>(row.code) + ", " : "";
        option += std::string("--") + row.name;
        if (row.value != nullptr) {
            option += std::string(" ") + row.value;
        }
        text += "  " + option +
                std::string(usage_column - std::min(option.size(), usage_column - 2), ' ');
        for (const char* c = row.help; *c != '\0'; ++c) {
            text += *c;
            if (*c == '\n') {
                text += std::string(2 + usage_column, ' ');
            }
        }
        text += '\n';
    }
    return text + usage_tail;
}
