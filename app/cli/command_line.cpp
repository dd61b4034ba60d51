// The command line (see command_line.h).
#include "app/cli/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "scan/shown_name.h"

namespace {

constexpr size_t max_extension_length = 3;  // as the extension list takes them
constexpr size_t max_extension_count = 30;  // room in the extension table

// Codes of the long options without a short form.
enum : int {
    opt_scan = 256,
    opt_quiet,
    opt_replace,
    opt_hidden,
    opt_user_data,
    opt_json,
    opt_drives,
    opt_extensions,
    opt_journal,
    opt_no_start,
    opt_terminal,
    opt_help,
    opt_version,
};

const option long_options[] = {
    {"scan", no_argument, nullptr, opt_scan},
    {"quiet", no_argument, nullptr, opt_quiet},
    {"replace", no_argument, nullptr, opt_replace},
    {"hidden", no_argument, nullptr, opt_hidden},
    {"directory", required_argument, nullptr, 'C'},
    {"user-data", no_argument, nullptr, opt_user_data},
    {"json", required_argument, nullptr, opt_json},
    {"drives", required_argument, nullptr, opt_drives},
    {"extensions", required_argument, nullptr, opt_extensions},
    {"journal", no_argument, nullptr, opt_journal},
    {"no-start", no_argument, nullptr, opt_no_start},
    {"terminal", no_argument, nullptr, opt_terminal},
    {"help", no_argument, nullptr, opt_help},
    {"version", no_argument, nullptr, opt_version},
    {nullptr, 0, nullptr, 0},
};

// The options that only turn one setting on.
struct SwitchOption {
    int code;
    bool CommandLine::*setting;
};
constexpr SwitchOption switch_options[] = {
    {opt_scan, &CommandLine::scan},           {opt_quiet, &CommandLine::quiet},
    {opt_replace, &CommandLine::replace},     {opt_hidden, &CommandLine::hidden},
    {opt_user_data, &CommandLine::user_data}, {opt_journal, &CommandLine::journal},
    {opt_no_start, &CommandLine::no_start},   {opt_terminal, &CommandLine::terminal},
    {opt_help, &CommandLine::help},           {opt_version, &CommandLine::version},
};

// The setting the option code turns on, or null when it is not a switch.
bool CommandLine::*switch_setting(int code) {
    for (const SwitchOption& option : switch_options) {
        if (option.code == code) {
            return option.setting;
        }
    }
    return nullptr;
}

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
            *error = "--drives: \"" + shown_name(item) +
                     "\" is not a drive such as C=/usr/bin (letters C to Z)";
            return false;
        }
        const bool repeated = std::any_of(line->drives.begin(), line->drives.end(),
                                          [letter](const auto& d) { return d.first == letter; });
        if (repeated) {
            *error = std::string("--drives: drive ") + letter + ": is given twice";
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
            *error = "--extensions: \"" + shown_name(item) +
                     "\" is not an extension (1 to 3 characters, no blank, dot or slash)";
            return false;
        }
        if (std::find(line->extensions.begin(), line->extensions.end(), item) ==
            line->extensions.end()) {
            line->extensions.push_back(item);
        }
    }
    if (line->extensions.size() > max_extension_count) {
        *error = "--extensions: at most " + std::to_string(max_extension_count) +
                 " extensions can be given";
        return false;
    }
    line->extensions_given = true;
    return true;
}

// The option as the user wrote it, for the messages.
std::string option_name(int code) {
    std::string name = code < opt_scan ? std::string("-") + static_cast<char>(code) + "/" : "";
    for (const option& entry : long_options) {
        if (entry.name != nullptr && entry.val == code) {
            return name + "--" + entry.name;
        }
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

bool parse_command_line(int argc, char* const* argv, const std::string& start_dir,
                        CommandLine* line, std::string* error) {
    *line = CommandLine{};
    opterr = 0;  // the messages are ours
    optind = 0;  // a new scan of a new argv (glibc: also resets its internal state)
    int code = 0;
    while ((code = getopt_long(argc, argv, "+:C:", long_options, nullptr)) != -1) {
        if (bool CommandLine::*setting = switch_setting(code)) {
            line->*setting = true;
            continue;
        }
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
            case 'C':
                if (value.empty()) {
                    *error = "-C/--directory: the directory is empty";
                    return false;
                }
                line->directory = absolute(start_dir, value);
                break;
            case opt_json:
                if (value.empty()) {
                    *error = "--json: the file name is empty (\"-\" is standard output)";
                    return false;
                }
                line->json = value == "-" ? value : absolute(start_dir, value);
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
            case ':':
                *error = option_name(optopt) + " needs a value";
                return false;
            default:
                // optopt: 0 for an unknown long option, the option's code for a value given to
                // an option that takes none, the character for an unknown short option.
                if (optopt >= opt_scan) {
                    *error = option_name(optopt) + " takes no value";
                } else if (optopt != 0) {
                    *error =
                        "unknown option -" + shown_name(std::string(1, static_cast<char>(optopt)));
                } else {
                    *error = "unknown option " + shown_name(argv[optind - 1]);
                }
                return false;
        }
    }
    if (optind < argc) {
        *error = "unexpected argument \"" + shown_name(argv[optind]) + "\"";
        return false;
    }
    if (!line->directory.empty() && line->user_data) {
        *error = "--directory and --user-data cannot both be given";
        return false;
    }
    if (line->scan && (line->no_start || line->terminal)) {
        *error = std::string("--scan and ") + (line->no_start ? "--no-start" : "--terminal") +
                 " cannot both be given";
        return false;
    }
    if (line->quiet && !line->scan) {
        *error = "--quiet is for --scan";
        return false;
    }
    return true;
}

std::string usage_text() {
    return "Usage: fileward [OPTION]...\n"
           "Watches executable files for unexpected change. With no option, the window (or, "
           "without a display,\nan unattended run) as the settings say.\n"
           "\n"
           "  --scan               one unattended scan, then exit; prints a line for each\n"
           "                       finding, then a summary line\n"
           "  --quiet              with --scan: print nothing when the exit status is 0\n"
           "  --replace            replace changed checksums in this run\n"
           "  --hidden             also check files and enter directories whose names begin\n"
           "                       with a dot in this run\n"
           "  -C, --directory DIR  keep the index and the report in DIR\n"
           "  --user-data          keep them in $XDG_DATA_HOME/fileward\n"
           "  --json FILE          also write a JSON Lines report to FILE (- for standard "
           "output)\n"
           "  --drives C=DIR,...   scan these directories as drives C:, ... in this run\n"
           "  --extensions E,...   scan these extensions in this run (* every file, SO* "
           "libraries)\n"
           "  --journal            also send findings to the systemd journal\n"
           "  --no-start           open the window without acting on Start and End\n"
           "  --terminal           use the terminal view\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "\n"
           "Exit status: 0 all clear, 1 another copy runs, 2 nothing to do, 3 could not scan,\n"
           "4 findings since the baseline (changed, removed, or new files beside an existing "
           "index),\n"
           "5 failures (a scan stopped before its end or a baseline lost included), 6 both 4 "
           "and 5.\n";
}
