#pragma once

#include <cstdint>

namespace kestramond::testkeys {

// Virtual key codes the input tests press.
inline constexpr std::uint16_t kA = 0, kS = 1, kD = 2, kW = 13;
inline constexpr std::uint16_t kLeft = 123, kUp = 126;

}  // namespace kestramond::testkeys
