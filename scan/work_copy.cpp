// SPDX-License-Identifier: MIT
// Making and keeping the work copy (see work_copy.h).
#include "scan/work_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/kernel/safe_file.h"
#include "scan/index_backup.h"

namespace {

// The process's own link to fd when it leads to the same file, else fallback.
std::string descriptor_name(int fd, const struct stat& made, const std::string& fallback) {
    std::string name = "/proc/self/fd/" + std::to_string(fd);
    struct stat reached {};
    // stat follows the link to the open file, so an equal device and inode prove that the link
    // leads there.
    if (stat(name.c_str(), &reached) == 0 && reached.st_dev == made.st_dev &&
        reached.st_ino == made.st_ino) {
        return name;
    }
    return fallback;
}

}  // namespace

bool make_work_copy(const std::string& name, int from, WorkCopy& copy) {
    // Closes an earlier copy before its descriptor number is overwritten below; after a failure
    // copy is therefore empty.
    close_work_copy(copy);
    const int fd = copy_to_new_file(from, name);
    if (fd < 0) {
        return false;
    }
    struct stat made {};
    if (fstat(fd, &made) != 0) {
        close(fd);
        // The file already stands under name here, so a failure has to remove it as well.
        unlink(name.c_str());
        return false;
    }
    copy = {fd, descriptor_name(fd, made, name), made.st_dev, made.st_ino};
    return true;
}

bool work_copy_in_place(const std::string& name, const WorkCopy& copy) {
    const OwnFileCheck check = check_own_file(name);
    // While copy.fd is open its inode number cannot be reused, so an equal device and inode cannot
    // belong to a later file.
    return copy.fd >= 0 && check.state == OwnFile::usable && check.device == copy.device &&
           check.inode == copy.inode;
}

void close_work_copy(WorkCopy& copy) {
    if (copy.fd >= 0) {
        close(copy.fd);
    }
    // Sets fd back to -1, so a second call closes nothing.
    copy = WorkCopy{};
}
