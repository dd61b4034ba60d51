// SPDX-License-Identifier: MIT
// Result codes of the kernel services. Every call returns one of these as an APIRET; NO_ERROR is
// success, everything else names the one reason the call did nothing.
#pragma once

#include <cerrno>

#include "platform/types.h"

using APIRET = USHORT;

constexpr APIRET NO_ERROR = 0;                   // done
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;       // no such file
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;       // path cannot be translated or does not exist,
                                                 // or the lock directory cannot be used
constexpr APIRET ERROR_ACCESS_DENIED = 5;        // no permission, or an unsafe lock file
constexpr APIRET ERROR_INVALID_HANDLE = 6;       // not a handle this layer gave out, or closed
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;    // no memory or no resources for a new object
constexpr APIRET ERROR_INVALID_DRIVE = 15;       // the letter is not mapped to a directory
constexpr APIRET ERROR_NO_MORE_FILES = 18;       // the search has no (further) entry
constexpr APIRET ERROR_READ_FAULT = 30;          // a directory's reading failed part-way
constexpr APIRET ERROR_INVALID_PARAMETER = 87;   // a null pointer, a bad index or a bad option
constexpr APIRET ERROR_SEM_IS_SET = 102;         // close refused: requests remain
constexpr APIRET ERROR_SEM_TIMEOUT = 121;        // the wait or request ran out of time
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;    // the caller's buffer is too small
constexpr APIRET ERROR_INVALID_NAME = 123;       // a semaphore name without \SEM\ or too long
constexpr APIRET ERROR_ALREADY_EXISTS = 183;     // a system semaphore of that name exists
constexpr APIRET ERROR_NOT_OWNER = 288;          // an exclusive semaphore owned by another thread
constexpr APIRET ERROR_CRITSEC_UNDERFLOW = 310;  // exit from a critical section never entered
constexpr APIRET ERROR_INVALID_PRIORITY_CLASS = 304;  // DosSetPrty: unknown class
constexpr APIRET ERROR_INVALID_PRIORITY_DELTA = 305;  // DosSetPrty: change outside -31 .. +31
constexpr APIRET ERROR_INVALID_SCOPE = 306;           // DosSetPrty: scope other than one thread
constexpr APIRET ERROR_INVALID_THREADID = 309;        // no live thread of this layer with that id

// The result of an open of a file or directory that failed with errno error: no permission, no
// descriptor or memory left, or (anything else) a path that does not lead to it.
inline APIRET open_failure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_PATH_NOT_FOUND;
    }
}
