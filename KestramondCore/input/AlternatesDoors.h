#pragma once

#include <optional>
#include <string>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// Which gestures (doors) may reveal a ring's alternates, and the dedicated alternates key.
// Stored as the configuration's `alternatesDoors`.
struct AlternatesDoors {
    bool holdKeyAgain = true;    // holding the ring's key again shows them while held
    bool doubleTap = true;       // a double tap of a modifier trigger opens with them locked
    bool hubDoubleClick = true;  // a double click on the hub reopens with them locked
    bool twist = true;           // a two-finger twist over the ring flips the lock
    bool stripOption = true;     // holding ⌥ over a floating folder strip shows its alternates
    bool holdLatches = false;    // with holdKeyAgain: a hold flips the lock instead
    std::optional<std::string> key;  // id of the modifier option that is the alternates key

    // Whether a held key may reveal the alternates; `overMenu`: the ring is open.
    bool holdOpens(bool overMenu) const { return overMenu ? holdKeyAgain : stripOption; }
    // Whether such a hold flips the lock instead of showing the alternates while held.
    bool holdKeeps(bool overMenu) const { return overMenu && holdKeyAgain && holdLatches; }

    bool operator==(const AlternatesDoors&) const = default;

    // Every key is optional; a missing or null door keeps its default, a wrong type fails.
    static AlternatesDoors fromJSON(const platform::JsonReader& reader);
    // Writes "key" only when a key is set.
    platform::Json toJSON() const;
};

}  // namespace kestramond
