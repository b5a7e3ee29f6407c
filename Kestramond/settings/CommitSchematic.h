#pragma once

// The looping diagram of how a pill commits: by crossing the ring's edge ("crossing"), by
// releasing the trigger key ("release") or by the speed of a flick ("velocity"); any other
// variant shows the idle ring with the pointer on the hub.

#include <optional>
#include <string>

#include "Kestramond/settings/SchematicKit.h"

namespace kestramond {

struct CommitSchematic {
    std::string variant;
    std::optional<double> phaseOverride;

    // One frame at phase `p` into a canvas of `size`.
    void draw(platform::drawing::GraphicsContext& g, platform::Size size, double p) const;
    platform::ui::View body(platform::ui::Context&) const {
        return schematic::timelineCanvas(*this);
    }
    bool operator==(const CommitSchematic&) const = default;
};

}  // namespace kestramond
