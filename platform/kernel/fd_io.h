// SPDX-License-Identifier: MIT
// Whole reads and writes on file descriptors, and the sync that makes a rename durable.
//
// Every call here starts a read(2), pread(2) or write(2) again when a signal interrupts it, and a
// write again after a short one, so callers never see EINTR or a partial transfer. Any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Writes every byte of bytes to fd. False when a write fails or writes nothing (errno says why
// after a failure); some bytes may have been written then.
bool write_all(int fd, std::string_view bytes);

// One read(2) of at most size bytes: the count read, 0 at the end of the file, -1 on failure.
ssize_t read_some(int fd, void* buffer, size_t size);

// How read_whole_file went.
enum class WholeRead {
    read,      // bytes holds the whole file
    too_long,  // the file holds more than the limit
    failed,    // a read failed (a pipe or a socket always fails: it has no start to read from)
};

// Reads the file open on fd from its start, whatever the descriptor's offset (pread leaves the
// offset alone), into bytes. Reading stops once more than limit bytes are in. bytes is empty
// unless the result is read.
WholeRead read_whole_file(int fd, size_t limit, std::string& bytes);

// fsyncs the directory, so that a rename or a new name in it survives a crash. Best effort: a
// directory that cannot be opened or synced is passed over.
void sync_directory(const std::string& directory);
