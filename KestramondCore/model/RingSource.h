#pragma once

#include <cstdint>
#include <functional>

namespace kestramond {

// Where a ring's content comes from.
class RingSource {
public:
    enum Case : std::uint8_t {
        stored,    // a stored menu
        setUp,     // a context ring for an app that has no menu yet
        hubAlone,  // only the hub
    };
    constexpr RingSource(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }

    static RingSource decide(bool hubAlone, bool menuExists, bool isContext);

private:
    Case value_;
};

// Two rules for rings without pills.
struct EmptyRing {
    // A fabricated ring (generated pills) always opens; a stored one needs a menu with layers.
    static bool opens(bool menuExists, int layerCount, bool fabricated);
    static bool wearsFurniture(bool isRoot, bool isEmpty, bool isCompass);
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::RingSource> {
    std::size_t operator()(kestramond::RingSource s) const noexcept {
        return std::hash<int>{}(static_cast<int>(static_cast<kestramond::RingSource::Case>(s)));
    }
};
