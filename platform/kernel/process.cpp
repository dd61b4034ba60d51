// SPDX-License-Identifier: MIT
// System values and the end of the process.
#include "platform/kernel/process.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

// Reports one fixed system value and ends the calling thread or the process; the index and pointer
// are checked before the size, so an unknown index wins over a short buffer.
APIRET DosQSysInfo(USHORT index, void* data, USHORT size) {
    if (index != QSV_MAX_PATH_LENGTH || data == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (size < sizeof max_path_length) {
        return ERROR_BUFFER_OVERFLOW;
    }
    // Copied bytewise, so data needs no particular alignment.
    std::memcpy(data, &max_path_length, sizeof max_path_length);
    return NO_ERROR;
}

void DosExit(USHORT action, USHORT result) {
    if (action == EXIT_THREAD) {
        pthread_exit(nullptr);
    }
    std::exit(result);
}
