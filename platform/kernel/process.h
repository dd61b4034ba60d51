// SPDX-License-Identifier: MIT
// System values and the end of the process: DosQSysInfo, DosExit.
#pragma once

#include "platform/kernel/errors.h"

constexpr USHORT QSV_MAX_PATH_LENGTH = 0;  // DosQSysInfo index: a USHORT, the longest path
constexpr USHORT max_path_length = 260;    // what the program's path records are sized for

// Writes system value index into the size bytes at data (index QSV_MAX_PATH_LENGTH only: a USHORT,
// max_path_length). ERROR_INVALID_PARAMETER: another index, or data null. ERROR_BUFFER_OVERFLOW:
// size below the value's size; nothing is written.
APIRET DosQSysInfo(USHORT index, void* data, USHORT size);

constexpr USHORT EXIT_THREAD = 0;   // DosExit: end the calling thread only
constexpr USHORT EXIT_PROCESS = 1;  // DosExit: end the whole process

// EXIT_PROCESS: ends the process with exit code result (standard streams flushed, exit handlers
// run); wait for the program's own threads first (threads.h). EXIT_THREAD: ends the calling thread,
// unwinding its stack; result is not used. Any other action counts as EXIT_PROCESS.
[[noreturn]] void DosExit(USHORT action, USHORT result);
