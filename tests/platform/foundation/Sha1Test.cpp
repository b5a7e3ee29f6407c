/*
 * Checks SHA-1 digests, written as lower-case hex, against fixed expected values. Both ways to
 * call digest are used, with a string and with a pointer and length.
 */
#include "Platform/foundation/Sha1.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using platform::Sha1;

// The published test messages, and lengths on each side of where the padding needs a second
// block (55/56 bytes of tail) and a whole block (63/64/65).
TEST(Sha1, MatchesKnownDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // Padding adds at least nine bytes, a marker and an eight-byte length. So 119 bytes fill two
    // 64-byte blocks exactly (119 + 9 = 128), 120 need a third, and 128 leave the padding a block
    // of its own.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mnopqrsmnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
        {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
        {std::string(128, 'a'), "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // A failure names the length, as the longest message has a million bytes.
    for (const Case& c : cases)
        EXPECT_EQ(Sha1::hex(Sha1::digest(c.message)), c.digest) << c.message.size() << " bytes";
}

TEST(Sha1, HashesEveryByteValue) {
    std::vector<std::uint8_t> bytes(256);
    // Fills in 0 to 255, so bytes from 128 up are covered, which would go wrong if widened as
    // signed values.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    EXPECT_EQ(Sha1::hex(Sha1::digest(bytes.data(), bytes.size())),
              "4916d6bdb7f78e6803698cab32d1586ea457dfc8");
    // A null pointer is accepted when the length is zero, and gives the same digest as the table's
    // first case.
    EXPECT_EQ(Sha1::hex(Sha1::digest(nullptr, 0)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
