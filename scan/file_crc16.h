// The CRC-16 (crc16.h) of a file's whole content, read in blocks and stopped by clearing the run
// flag scan_active (scan_state.h).
//
// file_crc16 may run in several threads at once: each call keeps its file and buffer to itself.
#pragma once

#include <cstdint>

// Results of file_crc16.
constexpr uint16_t FILE_CRC16_DONE = 0;         // read to its end, or stopped: scan_active was 0
constexpr uint16_t FILE_CRC16_OPEN_FAILED = 1;  // missing, no access, or not a regular file
constexpr uint16_t FILE_CRC16_READ_FAILED = 2;  // no read buffer, a read failed, or ended early

// Folds the whole content of the file at path (a host path, opened as given) into crc, in
// blocks of at most 65,535 bytes. The CRC is updated in place and never reset: the caller sets it
// to 0 first.
// scan_active is tested before every block; once it reads 0 nothing more is read and the result
// is FILE_CRC16_DONE with the bytes folded in so far, so the caller must test scan_active itself.
// FILE_CRC16_OPEN_FAILED: nothing was read and crc is unchanged; devices, pipes and directories
// are refused this way without waiting on them.
// FILE_CRC16_READ_FAILED: no buffer could be had (crc unchanged), or a read failed or delivered
// nothing before the end the file had when it was opened (crc holds the bytes read before).
// A file that grows while it is read is read to the end it had when it was opened.
uint16_t file_crc16(const char* path, uint16_t& crc);
