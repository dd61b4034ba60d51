// SPDX-License-Identifier: MIT
// Program paths and their host paths (forms described in host_path.h).
#include "platform/kernel/host_path.h"

#include <algorithm>

#include "platform/kernel/drive_map.h"

namespace {

// Converts single names between program and host form, and whole program paths to host paths.
// host_path_of checks the drive letter, takes its root from the current drive map and appends one
// checked component at a time, each put through host_name_of.
constexpr size_t longest_name = 255;  // bytes of one host file name (NAME_MAX)

std::string swapped(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

}  // namespace

std::string program_name_of(std::string_view host_name) {
    return swapped(host_name, '\\', '/');
}

std::string host_name_of(std::string_view program_name) {
    return swapped(program_name, '/', '\\');
}

APIRET host_path_of(const char* program_path, std::string* host_path) {
    if (program_path == nullptr || host_path == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::string_view path(program_path);
    if (path.size() < 2 || path[1] != ':') {
        return ERROR_INVALID_DRIVE;
    }
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return ERROR_INVALID_DRIVE;
    }
    // Holding the shared pointer keeps the map alive for as long as root refers into it.
    std::shared_ptr<const DriveMap> map = current_drive_map();
    const std::string& root = map->roots[static_cast<size_t>(letter - 'A')];
    if (root.empty()) {
        return ERROR_INVALID_DRIVE;
    }
    path.remove_prefix(2);
    // Without this, the lone backslash of "C:\" would be read as an empty component and refused.
    if (path == "\\") {
        path = {};
    }
    std::string host = root;
    while (!path.empty()) {
        if (path[0] != '\\') {
            return ERROR_PATH_NOT_FOUND;
        }
        path.remove_prefix(1);
        // For the last component find gives npos, which min cuts to the remaining length.
        size_t end = std::min(path.find('\\'), path.size());
        std::string_view component = path.substr(0, end);
        path.remove_prefix(end);
        // The length can be tested before conversion because swapping characters never changes it.
        if (component.empty() || component == "." || component == ".." ||
            component.size() > longest_name) {
            return ERROR_PATH_NOT_FOUND;
        }
        if (host.back() != '/') {
            host += '/';
        }
        host += host_name_of(component);
    }
    *host_path = std::move(host);
    return NO_ERROR;
}
