// SPDX-License-Identifier: MIT
// The CRC-16 methods against the per-byte loop that defines the CRC, and the table and the fold
// constants against the polynomial itself.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "scan/crc16.h"
#include "scan/crc16_methods.h"
#include "scan_test_support.h"

namespace {

using Crc16Fn = uint16_t (*)(uint16_t crc, const uint8_t* data, size_t n);

struct Method {
    const char* name;
    Crc16Fn update;
    bool (*available)();  // null: runs everywhere
};

void PrintTo(const Method& method, std::ostream* out) {
    *out << method.name;
}

const Method bytewise_method = {"bytewise", crc16_bytewise, nullptr};
const Method fast_methods[] = {
    {"slice16", crc16_slice16, nullptr},
    {"clmul", crc16_clmul, crc16_clmul_available},
    {"vpclmul", crc16_vpclmul, crc16_vpclmul_available},
    {"dispatched", crc16_update, nullptr},
};

class Crc16MethodTest : public ::testing::TestWithParam<Method> {
  protected:
    void SetUp() override {
        if (GetParam().available != nullptr && !GetParam().available()) {
            GTEST_SKIP() << "the processor lacks the instructions of " << GetParam().name;
        }
    }
    uint16_t crc(uint16_t start, const uint8_t* data, size_t n) const {
        return GetParam().update(start, data, n);
    }
};

// The fast methods, compared with the per-byte loop.
class Crc16FastMethodTest : public Crc16MethodTest {};

std::string method_name(const ::testing::TestParamInfo<Method>& info) {
    return info.param.name;
}

TEST_P(Crc16MethodTest, GivesPublishedCheckValues) {
    for (const Crc16CheckValue& c : crc16_check_values) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(crc(0, reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.crc);
    }
}

// Every length up to 4 KiB at every alignment within 16 bytes, from a CRC that is not 0, so that
// a fault in the lane start, any of the folds, the tail or the handling of the incoming CRC shows
// at the first length that reaches it.
TEST_P(Crc16FastMethodTest, MatchesBytewiseAtEveryLengthAndAlignment) {
    constexpr size_t max_length = 4096;
    constexpr size_t alignments = 16;
    const std::vector<uint8_t> data = random_bytes(max_length + alignments, 1);
    for (size_t offset = 0; offset < alignments; ++offset) {
        const uint8_t* start = data.data() + offset;
        const auto initial = static_cast<uint16_t>(0x1D0F * (offset + 1));
        uint16_t expected = initial;
        for (size_t n = 0; n <= max_length; ++n) {
            ASSERT_EQ(crc(initial, start, n), expected) << "offset " << offset << " length " << n;
            if (n < max_length) {
                expected = crc16_bytewise(expected, start + n, 1);
            }
        }
    }
}

// A CRC carried from one call to the next gives the CRC of the whole, wherever the cut falls.
TEST_P(Crc16FastMethodTest, CarriesCrcAcrossEverySplitPoint) {
    const std::vector<uint8_t> data = random_bytes(2085, 2);
    const uint16_t whole = crc16_bytewise(0, data.data(), data.size());
    for (size_t cut = 0; cut <= data.size(); ++cut) {
        const uint16_t first = crc(0, data.data(), cut);
        ASSERT_EQ(crc(first, data.data() + cut, data.size() - cut), whole) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Bytewise, Crc16MethodTest, ::testing::Values(bytewise_method),
                         method_name);
INSTANTIATE_TEST_SUITE_P(Fast, Crc16MethodTest, ::testing::ValuesIn(fast_methods), method_name);
INSTANTIATE_TEST_SUITE_P(Fast, Crc16FastMethodTest, ::testing::ValuesIn(fast_methods), method_name);

// The CRC of one byte shifted through the register a bit at a time, straight from the reflected
// polynomial.
uint16_t crc16_of_byte_bitwise(uint8_t byte) {
    uint16_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) {
        crc = static_cast<uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

TEST(Crc16Table, EveryEntryIsTheBitwiseCrcOfItsIndex) {
    for (unsigned i = 0; i < 256; ++i) {
        EXPECT_EQ(crc16_table[i], crc16_of_byte_bitwise(static_cast<uint8_t>(i))) << "entry " << i;
    }
}

// x^e mod P for P = x^16 + x^15 + x^2 + 1, the coefficient of x^d in bit d.
uint32_t x_power_mod_p(unsigned e) {
    uint32_t remainder = 1;
    for (unsigned i = 0; i < e; ++i) {
        remainder <<= 1;
        if ((remainder & 0x10000) != 0) {
            remainder ^= 0x18005;
        }
    }
    return remainder;
}

// The form the folding multiplies by: the x^(e - 48) remainder bit-reflected in 16 bits, shifted
// left once, standing for x^e.
uint64_t fold_multiplier(unsigned e) {
    const uint32_t remainder = x_power_mod_p(e - 48);
    uint64_t reflected = 0;
    for (unsigned d = 0; d < 16; ++d) {
        if ((remainder >> d & 1) != 0) {
            reflected |= uint64_t{1} << (15 - d);
        }
    }
    return reflected << 1;
}

TEST(Crc16FoldConstants, AreTheReflectedRemaindersOfTheirDistance) {
    for (const Crc16FoldConstants* fold :
         {&crc16_fold_128, &crc16_fold_256, &crc16_fold_512, &crc16_fold_1024}) {
        SCOPED_TRACE(fold->distance);
        EXPECT_EQ(fold->for_high, fold_multiplier(fold->distance + 64));
        EXPECT_EQ(fold->for_low, fold_multiplier(fold->distance));
    }
    EXPECT_EQ(crc16_fold_128.distance, 128u);
    EXPECT_EQ(crc16_fold_256.distance, 256u);
    EXPECT_EQ(crc16_fold_512.distance, 512u);
    EXPECT_EQ(crc16_fold_1024.distance, 1024u);
}

}  // namespace
