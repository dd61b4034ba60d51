// SPDX-License-Identifier: MIT
// Opening index files: the one place every open of an index file goes through, so that only
// regular files are ever taken and no open can block.
#pragma once

// Opens file_name with the open(2) flags (O_CLOEXEC is added; with O_CREAT a new file gets mode
// 0666 less the umask) when it names a regular file once links are followed, or with O_CREAT when
// it does not exist yet. A directory, FIFO, device or socket of that name is refused without being
// opened, so it is never truncated and a FIFO without a reader cannot block the call. Returns the
// descriptor, or -1 (also for a null name).
int bt_open_regular_file(const char* file_name, int flags);
