#pragma once

#include <optional>

namespace kestramond {

enum class LayerTurn {
    deeper,  // toward a higher layer index
    back,
};

// `back` for a negative direction, otherwise `deeper`.
LayerTurn layerTurnOf(int direction);

enum class LayerCause {
    key,         // a layer key or a direction key
    landing,     // the ring opened on this layer
    arrangeRow,  // a layer row picked in arrange mode
    hubSwipe,
};

// Which way a layer change goes and whether it is allowed.
struct LayerJump {
    struct Decision {
        enum class Kind { go, stay, refuse };
        Kind kind = Kind::stay;
        int direction = 0;  // go: +1 deeper, −1 back

        static Decision go(int direction) { return {Kind::go, direction}; }
        static Decision stay() { return {Kind::stay, 0}; }
        static Decision refuse() { return {Kind::refuse, 0}; }
        bool operator==(const Decision&) const = default;
    };

    static constexpr bool upGoesDeeper = true;

    static Decision decide(int current, int target, int count);
    // The layers swap without a flight while the ring has barely emerged, on a landing and
    // for an arrange row.
    static bool swapsInPlace(LayerCause cause, double bodyT);
    static std::optional<int> hubSwipeTarget(int current, int count, int step);
    static bool causeAllowed(LayerCause cause, bool arranging);
    static bool endsAlternatesLock(int target, int start);
};

// Which layer a ring opens on.
struct LayerLanding {
    static int index(int count, int start, std::optional<int> override);
};

}  // namespace kestramond
