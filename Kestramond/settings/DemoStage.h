#pragma once

// A framed card that plays the schematic of one demonstration, 330 x 212 points at the heart
// of a stage 232 points high; a demonstration with another key cross-fades in over 0.2 s.

#include "Kestramond/settings/StageDemo.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct DemoStage {
    StageDemo demo;

    static constexpr double kHeight = 232;
    static constexpr double kSchematicWidth = 330;
    static constexpr double kSchematicHeight = 212;

    // The schematic of a demonstration, following its own loop.
    static platform::ui::View schematicFor(const StageDemo& demo);
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const DemoStage&) const = default;
};

}  // namespace kestramond
