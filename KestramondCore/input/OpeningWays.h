#pragma once

#include <string_view>

namespace kestramond {

// Which ways of opening a menu besides lane chords are live for a choice of settings. Choosing
// the Caps Lock keys turns modifier taps and swipes off, and the Caps Lock ways need the hyper key.
struct OpeningWays {
    // The modifier key id of Caps Lock in the modifier-trigger bindings.
    static constexpr std::string_view capsLockKey = "capslock";

    struct Live {
        bool tap = false;            // tapping a modifier key opens its lane
        bool swipe = false;          // swiping while a modifier key is held opens its lane
        bool capsLockKeys = false;   // Caps Lock with a modifier key opens that modifier's lane
        bool capsLockAlone = false;  // Caps Lock on its own opens its lane
        bool operator==(const Live&) const = default;
    };

    static Live live(bool capsLockKeys, bool swipe, bool hyperKey);
    // The Caps Lock keys choice yields to single modifier keys unless Caps Lock is preferred.
    static bool settledCapsLockKeys(bool capsLockKeys, bool singleKeysOn, bool preferCapsLock);
};

}  // namespace kestramond
