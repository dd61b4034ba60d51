// SPDX-License-Identifier: MIT
// Opening a file that is only to be read, when it is a regular file: the digests and checksums
// of files the program does not own (a package's file, a copy of the index) read through it.
//
// Any thread.
#pragma once

#include <string>

// Opens name with O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC and checks it with
// fstat on its descriptor: no symbolic link is followed at its last name, no FIFO or device is
// opened for waiting or read, and no terminal becomes the controlling one. The descriptor (still
// O_NONBLOCK, which a regular file does not heed) when name is a regular file, else -1.
int open_regular_file(const std::string& name);
