// The scan engine's shared run flag.
#pragma once

#include <atomic>
#include <cstdint>

// 1 while a scan runs, 0 otherwise; read and written whole by any thread.
// Writers: the Start command sets 1 before it launches the scan threads; Cancel, Exit and the end
// of a scan set 0. Readers: the CRC loop (before every buffer), the directory walk (before every
// file and entry), the scan threads (before every drive) and the main window (to tell whether a
// scan runs). Every loop of a scan stops at its next test once it reads 0.
extern std::atomic<int16_t> scan_active;
