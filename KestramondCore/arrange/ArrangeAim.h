#pragma once

// One resting place for one row of an arranged ring this frame: an angle (degrees) or a radius
// (points) on a surface, reached by gliding or by a jump, with the rule that chose it.

#include <optional>
#include <string_view>

#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct ArrangeAim {
    enum class Channel { angle, radius };
    enum class Rule { rootSeat, rootToShelf, rootAlt, rootAltToSeat, fanSeat, fanAlt };
    static const char* toString(Rule rule);
    static std::optional<Rule> ruleFromString(std::string_view text);

    ArrangeSurface surface = ArrangeSurface::root;
    platform::Uuid id{};
    Channel channel = Channel::angle;
    double target = 0;
    bool glide = false;
    Rule rule = Rule::rootSeat;

    bool operator==(const ArrangeAim&) const = default;
};

}  // namespace kestramond
