// SPDX-License-Identifier: MIT
// The configuration directory, where drives.ini and profile.ini live.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/fileward when XDG_CONFIG_HOME is an absolute path, otherwise
// $HOME/.config/fileward (the home directory of the user's account entry when HOME is unset or
// not absolute). Empty when no home directory can be found. The environment is read at every call,
// so a test that sets XDG_CONFIG_HOME sees its own directory from then on. The directory itself
// is not created here.
std::string config_directory();

// Makes every missing directory of path (mode 0700), as the configuration directory is made.
// False when one could not be made: errno says why, and *failed (when given) names that one.
bool make_directories(const std::string& path, std::string* failed = nullptr);

// How read_small_file went.
enum class FileRead {
    missing,     // no such file
    read,        // text holds the whole file
    too_long,    // longer than the limit; text is empty
    unreadable,  // exists but cannot be read, or is not a regular file; text is empty
};

// Reads the whole regular file at path into text when it holds at most limit bytes. Never waits
// on a pipe or device: anything but a regular file is unreadable.
FileRead read_small_file(const std::string& path, size_t limit, std::string& text);
