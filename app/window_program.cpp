// SPDX-License-Identifier: MIT
// Finding and starting the window program (window_program.h).
//
// Threads: main thread only, before any other thread exists (the exec replaces the whole process).
#include "app/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/shell_texts.h"

namespace {

bool is_executable_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string find_window_program() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    const std::filesystem::path folder = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / window_program_name, (folder / FILEWARD_WINDOW_RELATIVE).lexically_normal()}) {
        if (is_executable_file(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

void hand_over_to_window(char** argv) {
    const std::string program = find_window_program();
    if (program.empty()) {
        std::fputs(window_not_installed_text, stderr);
        return;
    }
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, window_not_started_format, program.c_str(), std::strerror(errno));
}
