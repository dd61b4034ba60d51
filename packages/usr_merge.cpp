// SPDX-License-Identifier: MIT
// The merged-/usr form of a path (see usr_merge.h).
#include "packages/usr_merge.h"

std::string usr_merged(std::string_view path) {
    if (!path.starts_with('/')) {
        return std::string(path);
    }
    const std::string_view first = path.substr(1, path.find('/', 1) - 1);
    if (first == "bin" || first == "sbin" || first.starts_with("lib")) {
        return "/usr" + std::string(path);
    }
    return std::string(path);
}
