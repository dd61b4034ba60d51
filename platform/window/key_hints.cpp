// SPDX-License-Identifier: MIT
// The main window's key hints (see key_hints.h).
//
// Threads: main thread only.
#include "platform/window/key_hints.h"

#include <utility>

namespace winmodel {
namespace {

std::string& installed() {
    static std::string hints;
    return hints;
}

}  // namespace

void set_key_hints(std::string hints) {
    installed() = std::move(hints);
}

const std::string& key_hints() {
    return installed();
}

}  // namespace winmodel
