#pragma once

// How a drop in arrange mode treats the pill under it: swap with it, insert (shift) before it,
// or make a folder of the two.

#include <cstdint>

namespace kestramond {

class ArrangeDropMode {
public:
    enum Value : std::uint8_t { swap, insert, folder };
    constexpr ArrangeDropMode() = default;
    // Implicit both ways, so a mode reads and switches like its case.
    constexpr ArrangeDropMode(Value v) : value_(v) {}
    constexpr operator Value() const { return value_; }

    static ArrangeDropMode from(bool insertOn, bool folderOn);
    bool inserts() const { return value_ == insert; }
    bool folders() const { return value_ == folder; }
    // Pressing the active mode's button turns it off.
    static ArrangeDropMode press(ArrangeDropMode pressed, ArrangeDropMode current);
    // The mode shown as active: shift turns swapping into inserting while it is down.
    static ArrangeDropMode lit(ArrangeDropMode mode, bool shiftHeld);

private:
    Value value_ = swap;
};

}  // namespace kestramond
