/*
 * Maps a trigger press or release to the step the ring takes, and converts lanes to and from their
 * names.
 */
#include "KestramondCore/input/TriggerStep.h"

namespace kestramond {

std::optional<TriggerStep::Lane> TriggerStep::lane(std::string_view rawValue) {
    return platform::enumFromName<Lane>(rawValue);
}

std::string_view TriggerStep::rawValue(Lane lane) {
    return platform::enumName(lane);
}

// Order matters: another lane switches even with a tether armed, and a key still held is ignored
// before it could commit or close.
TriggerStep::Press TriggerStep::press(Lane pressed, std::optional<Lane> showing, bool tetherArmed,
                                      bool sameKeyStillHeld) {
    if (!showing) return Press::open;
    if (pressed != *showing) return Press::switchLane;
    if (sameKeyStillHeld) return Press::ignore;
    if (tetherArmed) return Press::commitParkedTether;
    return Press::closeSameLane;
}

TriggerStep::Release TriggerStep::release(Mode mode, bool parked) {
    // Parking overrides the mode, so even a hold release does not commit.
    if (parked) return Release::park;
    switch (mode) {
        case Mode::hold:
            return Release::commit;
        case Mode::smart:
            return Release::smartVerdict;
        case Mode::toggle:
            return Release::ignore;
    }
    return Release::ignore;
}

}  // namespace kestramond
