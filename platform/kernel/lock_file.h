// SPDX-License-Identifier: MIT
// Lock files: what makes a system semaphore's name exist across processes.
//
// The name "\SEM\<rest>" (prefix in either case) is held as the lock file "sem-<rest>" in the
// lock directory, <rest> lower-cased (names do not depend on case) with every byte other than a
// letter, digit, '.', '-' or '_' written as %XX (so "\sem\fileward.sem" is "sem-fileward.sem"
// and a backslash is "%5c"). The lock directory is the first of
//   $XDG_RUNTIME_DIR/fileward     when XDG_RUNTIME_DIR is an absolute path
//   /run/user/<uid>/fileward      when /run/user/<uid> is the user's directory (not a link)
//   /run/fileward                 for root, when /run is root's directory
//   /tmp/fileward-<uid>           otherwise
// It is created with mode 0700 and used only when it is a real directory (not a symbolic link)
// owned by this user with no permission for group or others, so nobody else can plant files or
// links in it. One that exists and fails that is never taken for a holder of the name: taking
// fails with ERROR_PATH_NOT_FOUND, and the caller decides whether to go on without the name. The
// lock file itself must be a regular file of this user's with no other name; anything else under
// its name (a symbolic link, a FIFO, a hard link) is ERROR_ACCESS_DENIED, never "exists".
//
// A name exists exactly while some open lock file of it holds an exclusive flock: the lock goes
// with the last descriptor of it, also when its process crashes. Descriptors are close-on-exec,
// so programs started by this one do not hold the name.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/errors.h"

struct LockFile {
    int directory = -1;  // the lock directory, open while the file is held
    int file = -1;       // the flock-held lock file
    std::string name;    // its name in the directory
};

// The lock file name for a semaphore name, or empty when the name does not begin with "\SEM\",
// has nothing after it, or is too long for a file name.
std::string lock_file_name(std::string_view semaphore_name);

// Takes the lock file of semaphore_name into *lock. ERROR_INVALID_NAME: see lock_file_name.
// ERROR_ALREADY_EXISTS: another holder has it (in this or another process). ERROR_PATH_NOT_FOUND:
// the lock directory cannot be made or is unsafe. ERROR_ACCESS_DENIED: the lock file is not a
// regular file of ours with one name, or cannot be opened. ERROR_NOT_ENOUGH_MEMORY: no
// descriptors left. After ERROR_PATH_NOT_FOUND and ERROR_ACCESS_DENIED, lock_problem says why.
APIRET take_lock_file(std::string_view semaphore_name, LockFile* lock);

// Why the last take_lock_file of the calling thread failed with ERROR_PATH_NOT_FOUND or
// ERROR_ACCESS_DENIED: a sentence without a full stop that names the directory or file, such as
// "/tmp/fileward-0 belongs to user 1000" or "/run/fileward/sem-fileward.sem is a link".
std::string lock_problem();

// Removes the lock file and lets it go, so the name no longer exists.
void release_lock_file(LockFile& lock);
