#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// SHA-1 of a byte string.
struct Sha1 {
    using Digest = std::array<std::uint8_t, 20>;
    static Digest digest(std::string_view bytes);
    static Digest digest(const std::uint8_t* bytes, std::size_t count);
    static std::string hex(const Digest& d);  // lower-case
};

}  // namespace platform
