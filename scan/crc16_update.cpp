// SPDX-License-Identifier: MIT
// crc16_update: picks the fastest CRC-16 method once, from what the processor offers.
#include "scan/crc16.h"
#include "scan/crc16_methods.h"

namespace {

using Crc16Method = uint16_t (*)(uint16_t crc, const uint8_t* data, size_t n);

Crc16Method fastest_method() {
    if (crc16_vpclmul_available()) {
        return crc16_vpclmul;
    }
    if (crc16_clmul_available()) {
        return crc16_clmul;
    }
    return crc16_slice16;
}

}  // namespace

uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t n) {
    static const Crc16Method method = fastest_method();
    return method(crc, data, n);
}
