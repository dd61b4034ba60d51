// The CRC-16 of a file's content: the checksum a scan stores for every file it sees.
//
// The CRC is CRC-16/ARC: width 16, polynomial 0x8005 taken bit-reflected (0xA001), reflected
// input and output, no final XOR. File CRCs start from 0, so the nine ASCII digits "123456789"
// give 0xBB3D and "abc" gives 0x9738.
//
// Every call here may run in several threads at once: the table is constant and the calls keep
// their state on the caller's stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/scan_state.h"

// Entry i is the CRC of the single byte i from a CRC of 0: i shifted right eight times, each time
// XOR 0xA001 when the bit shifted out was 1 (entry 1 is 0xC0C1, entry 255 is 0x4040).
extern const uint16_t crc16_table[256];

// Results of file_crc16.
constexpr uint16_t FILE_CRC16_DONE = 0;         // read to its end, or stopped: scan_active was 0
constexpr uint16_t FILE_CRC16_OPEN_FAILED = 1;  // missing, no access, or not a regular file
constexpr uint16_t FILE_CRC16_READ_FAILED = 2;  // no read buffer, a read failed, or ended early

// Folds the n bytes at data into crc and returns the new CRC; crc16_update(0, data, n) is the CRC
// of those bytes, and a CRC can be carried from one call to the next over consecutive pieces.
// Uses the fastest method the processor offers; every method gives the same result.
uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t n);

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
