#pragma once

// What is drawn behind the open ring: nothing, a veil around the menu, over the whole screen or
// fading in from the top, glass behind the ring, or glass over the whole screen. The
// configuration keeps it as five flags (`backdropEnabled`, `backdropSpotlight`, `veilTopFade`,
// `glassPad`, `glassFull`); the side panel's picker works on the mode.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestramond {

class BackdropMode {
public:
    enum Value : std::uint8_t { off, around, whole, faded, glass, glassFull };
    constexpr BackdropMode() = default;
    // Implicit both ways, so a mode reads and switches like its case.
    constexpr BackdropMode(Value v) : value_(v) {}
    constexpr operator Value() const { return value_; }

    // Declaration order: the picker's order.
    static constexpr std::array<Value, 6> allCases = {off, around, whole, faded, glass, glassFull};
    // Exactly the six raw values; none for any other text.
    static std::optional<BackdropMode> fromRawValue(std::string_view raw);
    std::string_view rawValue() const;
    std::string_view label() const;

    // The mode the five stored flags describe: full glass wins over the glass pad, which wins
    // over a disabled veil.
    static BackdropMode of(bool enabled, bool spotlight, double topFade, bool glassPad,
                           bool glassFull);

    // The mode draws a veil (what a pick stores in `backdropEnabled`).
    bool veilOn() const { return value_ != off && value_ != glass; }
    bool spotlight() const { return value_ == around; }
    bool glassPad() const { return value_ == glass; }
    bool isGlassFull() const { return value_ == glassFull; }
    // The top fade a pick stores; none leaves the stored value alone.
    std::optional<double> topFade(double fadedDefault) const;
    // The mode shown: the glass pad spreads over the whole screen in arrange mode.
    BackdropMode effective(bool arranging) const;
    // The veil's blur, grain and tint sliders mean something for the mode.
    bool slidersApply() const { return value_ == around || value_ == whole || value_ == faded; }

private:
    Value value_ = off;
};

}  // namespace kestramond
