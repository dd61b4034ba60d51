// SPDX-License-Identifier: MIT
// The set-up of one run from its command line: the working directory, the drive map and the
// options of this run, and the outputs beside the lists.
//
// Threads: main thread only, before the view is chosen.
#pragma once

#include <string>

#include "app/cli/command_line.h"

// The working directory of --user-data: $XDG_DATA_HOME/fileward, or ~/.local/share/fileward
// when XDG_DATA_HOME is unset or not absolute; empty when neither can be had.
std::string user_data_directory();

// Applies line to the run. False, with why (a sentence naming the directory), when the working
// directory it asks for cannot be made or entered, or when a run as root refuses it because other
// users can write it (working_directory_check.h); nothing else is changed then. A run in the user
// data directory plans the move of the files the home directory holds (user_data_move.h).
bool set_up_run(const CommandLine& line, std::string* why);
