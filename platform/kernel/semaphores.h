// SPDX-License-Identifier: MIT
// Semaphores: DosCreateSem, DosSemSet, DosSemClear, DosSemWait, DosSemRequest, DosCloseSem.
//
// A semaphore is set or clear. Set and clear are one flag for everybody; waiting is waiting for
// clear. A request waits until the semaphore is clear, then sets it and makes the requesting
// thread its owner; further requests by the owner nest (they add one to its request count
// without waiting), and each clear by the owner takes one away, the last one clearing it.
//
//   owner / requests   who requested it, and how often; no owner and 0 when not owned
//   exclusive          made with CSEM_PRIVATE: while owned, only the owner may clear or set it
//
// A RAM semaphore (no name) lives in this process only. A system semaphore has a name
// "\SEM\..." that exists across processes while it is open (lock_file.h): creating it fails when
// the name exists anywhere, and the name goes when it is closed or its process ends, also by a
// crash. Its set/clear state and owner are those of the creating process; other processes see only
// that the name exists.
//
// Every call may come from any thread. Handles are numbers taken in turn, never one that is open
// (handle_table.h); a call on a handle that is not open returns ERROR_INVALID_HANDLE.
#pragma once

#include "platform/kernel/errors.h"

using HSEM = ULONG;  // 0 is never a handle

constexpr USHORT CSEM_PRIVATE = 0;  // exclusive: only the owner clears an owned semaphore
constexpr USHORT CSEM_PUBLIC = 1;   // non-exclusive: any thread may clear it

constexpr LONG SEM_INDEFINITE_WAIT = -1;  // timeouts below 0: wait as long as it takes
constexpr LONG SEM_IMMEDIATE_RETURN = 0;  // timeout 0: do not wait at all

// Makes a semaphore, clear and not owned, and puts its handle in *sem. name null or empty: a RAM
// semaphore. Otherwise a system semaphore of that name (lock_file.h for the rules of names).
// ERROR_INVALID_PARAMETER: sem null or no_exclusive not CSEM_PRIVATE or CSEM_PUBLIC.
// ERROR_INVALID_NAME, ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_NOT_ENOUGH_MEMORY: as take_lock_file in lock_file.h (lock_problem says why for two of
// them); nothing is made and *sem is unchanged.
APIRET DosCreateSem(USHORT no_exclusive, HSEM* sem, const char* name);

// Sets the semaphore. An owned one stays as it is. ERROR_NOT_OWNER: exclusive and owned by
// another thread.
APIRET DosSemSet(HSEM sem);

// Clears the semaphore and wakes its waiters; from the owner with more than one request, only
// takes one request away. ERROR_NOT_OWNER: exclusive and owned by another thread.
APIRET DosSemClear(HSEM sem);

// Waits until the semaphore is clear, at most timeout milliseconds. ERROR_SEM_TIMEOUT: still set
// when the time ran out. ERROR_INVALID_HANDLE: closed while waiting.
APIRET DosSemWait(HSEM sem, LONG timeout);

// Requests the semaphore (above), waiting at most timeout milliseconds for it to be clear.
// ERROR_SEM_TIMEOUT: it stayed set by someone else. ERROR_INVALID_HANDLE: closed while waiting.
APIRET DosSemRequest(HSEM sem, LONG timeout);

// Closes the semaphore and frees its handle (a system semaphore's name goes with it); threads
// waiting on it return ERROR_INVALID_HANDLE. ERROR_SEM_IS_SET: requests remain; nothing is closed.
APIRET DosCloseSem(HSEM sem);
