// SPDX-License-Identifier: MIT
// Opening index files as regular files only.
#include "btree/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int bt_open_regular_file(const char* file_name, int flags) {
    if (file_name == nullptr) {
        return -1;
    }
    // A name that exists is looked at before it is opened: an open of a FIFO waits for its other
    // end, and O_TRUNC would reach a device.
    struct stat named;
    if (stat(file_name, &named) == 0 && !S_ISREG(named.st_mode)) {
        return -1;
    }
    // The name may be replaced between the stat and the open: O_NONBLOCK keeps an open of a FIFO
    // put there from waiting, and the fstat refuses whatever the descriptor turned out to be.
    const int fd = open(file_name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    // O_NONBLOCK means nothing for a regular file; it is cleared so the descriptor is a plain one.
    struct stat opened;
    const int status = fcntl(fd, F_GETFL);
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || status < 0 ||
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
