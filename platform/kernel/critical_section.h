// SPDX-License-Identifier: MIT
// The process's critical section: DosEnterCritSec, DosExitCritSec.
//
// One process-wide lock that nests: a thread inside it may enter again and must exit as often as
// it entered. While one thread is inside, every other thread that tries to enter waits. Threads
// that do not enter it keep running; the section orders the groups of work done inside it (the
// scan threads' groups of posts), it does not stop the rest of the process.
#pragma once

#include "platform/kernel/errors.h"

// Enters the critical section, waiting while another thread is inside. Always NO_ERROR.
APIRET DosEnterCritSec();

// Leaves it once. ERROR_CRITSEC_UNDERFLOW: the calling thread is not inside.
APIRET DosExitCritSec();
