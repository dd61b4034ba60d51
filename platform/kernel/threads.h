// SPDX-License-Identifier: MIT
// Threads: begin_thread with a stack size, waiting for threads, and DosSetPrty.
//
// A thread made here stays joinable after its function returns, until wait_thread or
// wait_all_threads has waited for it: so DosSetPrty on a thread that has just ended is harmless,
// and the program can wait for every scan thread before it ends. Any thread may call everything
// here.
#pragma once

#include "platform/kernel/errors.h"

using TID = ULONG;  // 0 is never a thread made here; DosSetPrty takes it as "the calling thread"
using ThreadFunction = void (*)(void* argument);

// Starts function(argument) in a new thread and puts its id in *tid. The stack holds at least
// stack_size bytes, and never less than 64 KiB: the size the program asks for covers its own
// frames, and the C library and the sanitizers need room beyond them.
// ERROR_INVALID_PARAMETER: function or tid null. ERROR_NOT_ENOUGH_MEMORY: the thread could not
// be made (no thread is running then and *tid is unchanged).
APIRET begin_thread(ThreadFunction function, void* argument, ULONG stack_size, TID* tid);

// Waits until thread tid has ended, then forgets it. ERROR_INVALID_THREADID: no such thread (or
// it was already waited for, or it is the calling thread).
APIRET wait_thread(TID tid);

// Waits for every thread made here that nobody has waited for yet, also those begun while it
// waits; the calling thread itself is left out.
void wait_all_threads();

constexpr USHORT PRTYS_PROCESS = 0;
constexpr USHORT PRTYS_PROCESSTREE = 1;
constexpr USHORT PRTYS_THREAD = 2;

constexpr USHORT PRTYC_NOCHANGE = 0;
constexpr USHORT PRTYC_IDLETIME = 1;  // SCHED_IDLE, and the idle I/O class where allowed
constexpr USHORT PRTYC_REGULAR = 2;   // SCHED_OTHER, and the default I/O class

// Sets the priority class of one thread: tid a thread made here, or 0 for the calling thread.
// The change within the class (-31 .. +31) is checked but has no Linux form. A class asked for
// before the new thread has started is applied by the thread as it starts; one asked for after it
// ended does nothing. When the kernel refuses a class (no privilege to leave the idle class, say)
// the call still succeeds: the priority is advice.
// ERROR_INVALID_SCOPE: scope is not PRTYS_THREAD. ERROR_INVALID_PRIORITY_CLASS: another class.
// ERROR_INVALID_PRIORITY_DELTA: delta outside -31 .. +31. ERROR_INVALID_THREADID: tid is not a
// thread made here that is still to be waited for.
APIRET DosSetPrty(USHORT scope, USHORT priority_class, SHORT delta, TID tid);
