// SPDX-License-Identifier: MIT
// Root's check of its working directory. A run as root writes its index, copies, lock and report
// in the working directory; where another user can create names there, that user can plant links
// and other files under the program's names before every run. So, as logrotate and sshd do, a run
// with effective user id 0 refuses a working directory that is writable by others, or writable by
// its group when that group is not root's (group 0). Other users are not refused: for them the
// checks on each file of the program's own hold.
#pragma once

#include <string>

// True when the working directory (".", already entered) may be used by this run. False, with a
// sentence that names the directory and its mode in *why, when root must refuse it.
bool working_directory_allowed(std::string* why);
