// SPDX-License-Identifier: MIT
// The CRC-16 of a run of bytes: the checksum a scan stores for every file it sees (file_crc16.h
// folds a whole file in).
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

// Entry i is the CRC of the single byte i from a CRC of 0: i shifted right eight times, each time
// XOR 0xA001 when the bit shifted out was 1 (entry 1 is 0xC0C1, entry 255 is 0x4040).
extern const uint16_t crc16_table[256];

// Folds the n bytes at data into crc and returns the new CRC; crc16_update(0, data, n) is the CRC
// of those bytes, and a CRC can be carried from one call to the next over consecutive pieces.
// Uses the fastest method the processor offers; every method gives the same result.
uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t n);
