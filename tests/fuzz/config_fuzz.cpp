// SPDX-License-Identifier: MIT
// Fuzz target: one input is read as everything a user or another program configures the program
// with. As profile.ini, through the profile calls with buffers of every size the program uses,
// and each value through the rules of profile_values.h; as INI text, whose formatted form must
// read back the same; as drives.ini, whose map must hold only absolute directories of C to Z; and,
// split at NUL bytes, as a command line, whose parse must give absolute paths and extensions the
// list can take, or one line of error. Whatever the bytes: no crash, hang, leak or touch of memory
// outside a buffer, and the stated results hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line.h"
#include "app/profile_values.h"
#include "platform/kernel/drive_map.h"
#include "platform/kernel/ini_text.h"
#include "platform/profile/prf.h"
#include "platform/profile/profile_file.h"

namespace {

constexpr size_t longest_argument_list = 24;

// Stops the run: libFuzzer keeps the input that got here.
void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "config_fuzz: %s\n", what);
        std::abort();
    }
}

const std::string& configuration_home() {
    static const std::string path = "/tmp/fileward-config-fuzz-" + std::to_string(getpid());
    return path;
}

// The profile of this process, in a configuration directory made once (XDG_CONFIG_HOME points
// at it) and removed when the process ends.
const std::string& profile_file() {
    static const std::string path = [] {
        const std::string directory = configuration_home() + "/fileward";
        check(setenv("XDG_CONFIG_HOME", configuration_home().c_str(), 1) == 0, "setenv");
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        check(!error, "cannot make the configuration directory");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(configuration_home(), ignored);
        });
        return directory + "/profile.ini";
    }();
    return path;
}

bool write_file(const std::string& path, std::string_view bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && whole;
}

bool same(const IniText& a, const IniText& b) {
    if (a.sections.size() != b.sections.size()) {
        return false;
    }
    for (size_t i = 0; i < a.sections.size(); ++i) {
        const IniSection& x = a.sections[i];
        const IniSection& y = b.sections[i];
        if (x.name != y.name || x.entries.size() != y.entries.size()) {
            return false;
        }
        for (size_t j = 0; j < x.entries.size(); ++j) {
            if (x.entries[j].key != y.entries[j].key || x.entries[j].value != y.entries[j].value) {
                return false;
            }
        }
    }
    return true;
}

void read_as_ini(std::string_view text) {
    IniText ini;
    parse_ini(text, ini);
    IniText again;
    check(parse_ini(format_ini(ini), again), "the formatted text of a read one is damaged");
    check(same(ini, again), "the formatted text reads back different");
}

void read_as_profile(std::string_view text) {
    if (!write_file(profile_file(), text)) {
        return;
    }
    IniText ini;
    read_profile(profile_file(), ini);
    // Each query reads the file again: a few keys and the buffer sizes of the settings.
    for (const char* key : {"File", "Drives"}) {
        for (ULONG size : {1u, 5u, 256u}) {
            std::vector<char> buffer(size + 1, '\x7f');  // one byte past the end, to see it kept
            const ULONG written = PrfQueryProfileString(HINI_USERPROFILE, "FILEWARD", key, nullptr,
                                                        buffer.data(), size);
            check(written <= size, "more bytes written than the buffer holds");
            check(buffer[size] == '\x7f', "written past the buffer");
            const size_t length = std::strlen(buffer.data());
            check(length < size, "no terminator inside the buffer");
            check(written == 0 ? length == 0 : written == length + 1,
                  "the count does not match the text");
            report_file_problem(buffer.data());
            extension_problem(buffer.data());
            drives_problem(buffer.data());
        }
    }
}

void read_as_drives(std::string_view text) {
    const DriveMap map = drive_map_from_ini(text);
    check(map.roots[0].empty() && map.roots[1].empty(), "A: or B: is mapped");
    for (const std::string& root : map.roots) {
        check(root.empty() || root.front() == '/', "a drive maps a relative directory");
        check(root.size() <= 1 || root.back() != '/', "a drive keeps its trailing '/'");
    }
}

void read_as_command_line(std::string_view text) {
    std::vector<std::string> arguments{"fileward"};
    while (arguments.size() < longest_argument_list) {
        const size_t end = text.find('\0');
        arguments.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    CommandLine line;
    std::string error;
    if (!parse_command_line(static_cast<int>(arguments.size()), argv.data(), "/start", &line,
                            &error)) {
        check(!error.empty() && error.find('\n') == std::string::npos, "not one line of error");
        return;
    }
    check(line.directory.empty() || line.directory.front() == '/', "a relative -C");
    check(line.json.empty() || line.json == "-" || line.json.front() == '/', "a relative --json");
    for (const auto& [letter, directory] : line.drives) {
        check(letter >= 'C' && letter <= 'Z', "a drive letter out of C to Z");
        check(!directory.empty() && directory.front() == '/', "a relative drive directory");
    }
    for (const std::string& extension : line.extensions) {
        check(valid_extension(extension), "an extension the list cannot take");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    read_as_ini(text);
    read_as_profile(text);
    read_as_drives(text);
    read_as_command_line(text);
    return 0;
}
