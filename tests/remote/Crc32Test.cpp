/*
 * Checks Crc32::compute against the standard check value, against empty and negative lengths,
 * which both give 0, and against a bit-by-bit calculation for each length from 1 to 40.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ProtocolFixture.h"
#include "remote/Crc32.h"

TEST(Crc32, MatchesTheStandardCheckValue)
{
    EXPECT_EQ(0xCBF43926u, Crc32::compute("123456789", 9));
    EXPECT_EQ(0u, Crc32::compute("abc", 0));
    EXPECT_EQ(0u, Crc32::compute("abc", -5));
    // Lengths around the eight-byte steps agree with a bytewise reference.
    std::string data = randomBytes(40, 7);
    for (int len = 1; len <= 40; ++len) {
        uint32_t c = 0xFFFFFFFFu;
        for (int i = 0; i < len; ++i) {
            c ^= static_cast<uint8_t>(data[i]);
            // One shift per bit, lowest bit first, as the reflected polynomial needs.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        EXPECT_EQ(c ^ 0xFFFFFFFFu, Crc32::compute(data.data(), len)) << len;
    }
}
