/*
 * Computes SHA-1 by feeding 64-byte blocks to `sha1Block`, which updates five 32-bit words of
 * state. `digest` reads full blocks straight from the input and builds the padded end in a local
 * buffer, so blocks must go through in order. No state outlives a call.
 */
#include "Platform/foundation/Sha1.h"

// Our own SHA-1: the program hashes a few short names (name-based identifiers, nudge keys), and
// linking libcrypto for them cost every launch its pages and relocations.

#include <cstring>

namespace platform {

namespace {

constexpr std::uint32_t sha1Rotate(std::uint32_t x, int n) {
    // `n` must be from 1 to 31, as a shift by 32 would be undefined; the callers use 1, 5 and 30.
    return (x << n) | (x >> (32 - n));
}

void sha1Block(std::uint32_t (&h)[5], const std::uint8_t* block) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        // Bytes are joined high byte first, whatever the machine's own order or the block's
        // alignment.
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 80; ++i) w[i] = sha1Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            // Each bit of `b` picks the bit of `c` where it is 1 and of `d` where it is 0.
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            // Each bit is the majority of the three.
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t next = sha1Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = sha1Rotate(b, 30);
        b = a;
        a = next;
    }
    // The result is added to the state the block started from, modulo 2^32, which chains the
    // blocks together.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}  // namespace

Sha1::Digest Sha1::digest(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::size_t whole = count - count % 64;
    for (std::size_t at = 0; at < whole; at += 64) sha1Block(h, bytes + at);
    // The tail, the 0x80 marker and the message's length in bits fill one or two last blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = count - whole;
    // An empty input may come with a null pointer, which `memcpy` must not be given.
    if (rest > 0) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The marker and length take 9 bytes: 55 left over fill 64 exactly, 56 need a second block.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(count) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    sha1Block(h, tail);
    if (tailSize == 128) sha1Block(h, tail + 64);
    Digest out{};
    // High byte first again: byte 5 is `h[1] >> 16`.
    for (std::size_t i = 0; i < 20; ++i)
        out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

Sha1::Digest Sha1::digest(std::string_view bytes) {
    return digest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Sha1::hex(const Digest& d) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(40);
    for (auto b : d) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

}  // namespace platform
