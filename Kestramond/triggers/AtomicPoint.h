#pragma once

// An optional point that two threads read and write without a lock: both coordinates packed as
// floats into one atomic word (exact for every whole or half point on any display).

#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

class AtomicPoint {
public:
    AtomicPoint() = default;
    AtomicPoint(const AtomicPoint&) = delete;
    AtomicPoint& operator=(const AtomicPoint&) = delete;
    AtomicPoint& operator=(std::optional<platform::Point> point) {
        bits_.store(pack(point));
        return *this;
    }

    std::optional<platform::Point> load() const { return unpack(bits_.load()); }
    // The point it held; it holds none afterwards.
    std::optional<platform::Point> take() { return unpack(bits_.exchange(kNone)); }
    explicit operator bool() const { return bits_.load() != kNone; }

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    static std::uint64_t pack(std::optional<platform::Point> point) {
        if (!point) return kNone;
        const auto x = std::bit_cast<std::uint32_t>(static_cast<float>(point->x));
        const auto y = std::bit_cast<std::uint32_t>(static_cast<float>(point->y));
        return (std::uint64_t{x} << 32) | y;
    }
    static std::optional<platform::Point> unpack(std::uint64_t bits) {
        if (bits == kNone) return std::nullopt;
        return platform::Point{std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32)),
                               std::bit_cast<float>(static_cast<std::uint32_t>(bits))};
    }

    std::atomic<std::uint64_t> bits_{kNone};
};

}  // namespace kestramond
