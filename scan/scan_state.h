// SPDX-License-Identifier: MIT
// The scan engine's shared state: the run flag, the index lock and the semaphore that hands each
// scan thread its pattern.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/kernel/semaphores.h"

// 1 while a scan runs, 0 otherwise; read and written whole by any thread.
// Writers: the Start command sets 1 before it launches the scan threads; Cancel, Exit and the end
// of a scan set 0. The scan threads never set it, so a thread that starts late cannot undo a
// Cancel or Exit that came before it. Readers: the CRC loop (before every buffer), the directory
// walk (before every file and entry), the scan threads (before every drive) and the main window
// (to tell whether a scan runs). Every loop of a scan stops at its next test once it reads 0.
extern std::atomic<int16_t> scan_active;

// Held by a scan thread for exactly one index_check_file call, so one thread at a time is inside
// the index library. Never held inside the critical section, and nothing else is taken under it.
extern std::mutex index_lock;

// The semaphore between launch_scan_threads and the thread it just created: the launcher sets it,
// creates the thread and waits; the thread clears it once it has copied its pattern, so the
// launcher may then write the next pattern into the shared ScanJob. Made by the first launch
// (main thread) and kept for the run; 0 before that.
extern HSEM handover_sem;
