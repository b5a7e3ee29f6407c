#pragma once

// What a drop in arrange mode does with the pill: move it, copy it, or copy it to the tray.

#include <cstdint>

namespace kestramond {

class ArrangeDropIntent {
public:
    enum Value : std::uint8_t { move, copy, trayCopy };
    constexpr ArrangeDropIntent() = default;
    // Implicit both ways, so an intent reads and switches like its case.
    constexpr ArrangeDropIntent(Value v) : value_(v) {}
    constexpr operator Value() const { return value_; }

    // Over the tray a drop copies there whatever the option key says.
    static ArrangeDropIntent of(bool optionHeld, bool overTray);

private:
    Value value_ = move;
};

}  // namespace kestramond
