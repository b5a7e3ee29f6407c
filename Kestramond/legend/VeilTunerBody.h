#pragma once

// The veil tuner's four sliders (spotlight softness, blur strength, grain amount and grain
// size), floating over the veil without a background. Every change of a slider, and its last
// value when a drag ends, is saved at once into the live configuration's appearance (and the
// active design profile's), then `onChange` runs.

#include <functional>
#include <string>

#include "Kestramond/config/AppearanceConfig.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct VeilTunerBody {
    std::function<void()> onChange;

    struct Values {
        double softness = 0.5;
        double strength = 0.55;
        double grain = 0.25;
        double grainScale = 1.0;
        bool operator==(const Values&) const = default;
    };

    platform::ui::View body(platform::ui::Context&) const;

    // Writes `value` into a copy of the live configuration's appearance (and into the active
    // design profile's, when the index is valid), saves it and runs `onChange`.
    static void apply(double AppearanceConfig::*field, double value,
                      const std::function<void()>& onChange);
};

}  // namespace kestramond
