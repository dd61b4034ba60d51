// crc16_update: picks the fastest CRC-16 method once, from what the processor offers.
#include "scan/crc16.h"
#include "scan/crc16_methods.h"

uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t n) {
    static const bool use_clmul = crc16_clmul_available();
    return use_clmul ? crc16_clmul(crc, data, n) : crc16_slice16(crc, data, n);
}
