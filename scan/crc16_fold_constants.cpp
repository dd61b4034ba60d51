// SPDX-License-Identifier: MIT
// The multipliers of the carry-less folding (crc16_fold_x86.h shows how they are used).
//
// A fold over D bits multiplies the first 64 bits of a 16-byte block by x^(D + 64) and the next
// 64 by x^D, modulo P = x^16 + x^15 + x^2 + 1. The multiplier standing for x^e is the remainder
// x^(e - 48) mod P written bit-reflected in 16 bits and shifted left once, so that its x^d term
// sits in bit 16 - d; the tests derive every value again from the polynomial.
#include "scan/crc16_methods.h"

const Crc16FoldConstants crc16_fold_128 = {128, 0x1D0C2, 0x18CC2};    // x^144, x^80 mod P
const Crc16FoldConstants crc16_fold_256 = {256, 0x1EC02, 0x1D55E};    // x^272, x^208 mod P
const Crc16FoldConstants crc16_fold_512 = {512, 0x1B0C2, 0x0BFFA};    // x^528, x^464 mod P
const Crc16FoldConstants crc16_fold_1024 = {1024, 0x1DC02, 0x14CC2};  // x^1040, x^976 mod P
