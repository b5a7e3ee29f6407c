#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// What a trigger press and a trigger release do to the ring. The controller supplies the inputs
// and carries the step out.
struct TriggerStep {
    // The controller's lane names. By position they match the engine's lanes main, context,
    // window, switcher, picker: compass is the lane the engine calls picker.
    enum class Lane { main, context, window, switcher, compass };
    static constexpr std::array<Lane, 5> allLanes{Lane::main, Lane::context, Lane::window,
                                                  Lane::switcher, Lane::compass};

    enum class Mode { hold, smart, toggle };
    enum class Press { open, switchLane, commitParkedTether, closeSameLane, ignore };
    enum class Release { commit, smartVerdict, ignore, park };

    // The lane of a raw name; absent for any other string ("picker" included).
    static std::optional<Lane> lane(std::string_view rawValue);
    static std::string_view rawValue(Lane lane);

    static Press press(Lane pressed, std::optional<Lane> showing, bool tetherArmed,
                       bool sameKeyStillHeld);
    static Release release(Mode mode, bool parked);
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::TriggerStep::Lane> {
    using Lane = kestramond::TriggerStep::Lane;
    static constexpr std::array entries{
        std::pair{Lane::main, std::string_view{"main"}},
        std::pair{Lane::context, std::string_view{"context"}},
        std::pair{Lane::window, std::string_view{"window"}},
        std::pair{Lane::switcher, std::string_view{"switcher"}},
        std::pair{Lane::compass, std::string_view{"compass"}},
    };
};
