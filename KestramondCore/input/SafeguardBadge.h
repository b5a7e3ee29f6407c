#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kestramond {

// The single badge a guarded pill wears on the ring, with its symbol and geometry.
class SafeguardBadge {
public:
    enum Value : std::uint8_t { undo, hardPress, confirm, clickOnly };

    constexpr SafeguardBadge() = default;
    // Implicit both ways, so a badge reads and switches like its case.
    constexpr SafeguardBadge(Value v) : value_(v) {}
    constexpr operator Value() const { return value_; }

    static constexpr std::array<Value, 4> allCases{undo, hardPress, confirm, clickOnly};

    static constexpr double diameter = 20;  // points
    // The badge centre's offset from the pill centre on each axis (toward the lower right), as a
    // fraction of the pill size.
    static constexpr double centreOffset = 0.42;

    // The system symbol name the badge draws.
    std::string_view symbol() const;

    // The distance of the badge's centre inside the edge of the pill's square.
    static double inset(double pillSize) { return pillSize * 0.5 - pillSize * centreOffset; }

    // Which badge a pill wears, if any; `reacting`: its fire reaction is playing now.
    static std::optional<SafeguardBadge> worn(bool requireConfirm, bool hardPress, bool clickOnly,
                                              bool waitsForUndo, bool isFolder, bool isWindowPick,
                                              bool reacting);

private:
    Value value_ = undo;
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::SafeguardBadge> {
    std::size_t operator()(kestramond::SafeguardBadge badge) const noexcept {
        return static_cast<std::size_t>(static_cast<kestramond::SafeguardBadge::Value>(badge));
    }
};
