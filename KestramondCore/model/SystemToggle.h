#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace kestramond {

// The system actions a system pill names; the raw value is what the pill keeps in its script.
class SystemToggle {
public:
    enum Case : std::uint8_t {
        mute,
        darkmode,
        lock,
        playpause,
        wifi,
        focus,
        shortcutmap,
        arrange,
        next,
        previous,
        volumeUp,
        volumeDown,
        brightnessUp,
        brightnessDown,
        keyboardLightUp,
        keyboardLightDown,
        launchpad,
        missionControl,
        confetti,
        layerFocus,
        modifierOpens,
    };
    static constexpr std::size_t caseCount = 21;

    constexpr SystemToggle(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }

    // Exact, case-sensitive.
    static std::optional<SystemToggle> fromRawValue(std::string_view raw);
    static std::span<const SystemToggle> allCases();
    // The toggles a user can pick: every case but `modifierOpens`.
    static std::span<const SystemToggle> offered();
    // The toggle a pill's script names: "focus…" is Focus, "modifierOpens:…" and
    // "padTapOpens:…" are `modifierOpens`, otherwise an exact raw value or nothing.
    static std::optional<SystemToggle> from(std::string_view script);

    std::string_view rawValue() const;
    std::string_view displayName() const;
    std::string_view symbol() const;
    // Acts on the open ring itself.
    bool actsInRing() const;

private:
    Case value_;
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::SystemToggle> {
    std::size_t operator()(kestramond::SystemToggle t) const noexcept {
        return std::hash<int>{}(static_cast<int>(static_cast<kestramond::SystemToggle::Case>(t)));
    }
};
