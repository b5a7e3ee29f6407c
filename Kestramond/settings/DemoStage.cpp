/*
 * Turns a demonstration, a kind with a variant, into the view that plays it and places that view
 * on a card with a gradient ground and a thin outline. The demonstration's key serves both as the
 * identity of the schematic and as the value the animation watches, so the two always change
 * together.
 */
#include "Kestramond/settings/DemoStage.h"

#include <limits>

#include "Kestramond/settings/CommitSchematic.h"
#include "Kestramond/settings/CompassSchematic.h"
#include "Kestramond/settings/GestureSchematic.h"
#include "Kestramond/settings/PadSchematic.h"
#include "Kestramond/settings/TriggerModeSchematic.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Path;

// The prefix keeps variants of the same name under different kinds apart; without it, switching
// between them would leave the key unchanged and start no fade.
std::string StageDemo::key() const {
    switch (kind) {
        case Kind::commit:
            return "commit-" + variant;
        case Kind::trigger:
            return "trigger-" + variant;
        case Kind::compass:
            return "compass-" + variant;
        case Kind::pad:
            return "pad-" + variant;
        case Kind::gesture:
            return "gesture-" + variant;
    }
    // Reached only by a value with no case above. Leaving out a default lets the compiler warn
    // about a new kind that is not handled.
    return variant;
}

ui::View DemoStage::schematicFor(const StageDemo& demo) {
    switch (demo.kind) {
        case StageDemo::Kind::commit:
            return CommitSchematic{demo.variant, std::nullopt};
        case StageDemo::Kind::trigger:
            return TriggerModeSchematic{demo.variant, std::nullopt};
        case StageDemo::Kind::compass:
            return CompassSchematic{demo.variant, std::nullopt};
        case StageDemo::Kind::pad:
            return PadSchematic{demo.variant, std::nullopt};
        case StageDemo::Kind::gesture:
            return GestureSchematic{demo.variant, std::nullopt};
    }
    // A kind without a case gets an empty view.
    return {};
}

ui::View DemoStage::body(ui::Context&) const {
    // The radius of 14 is repeated in the clip below; the two must agree, or the gradient and the
    // outline part at the corners.
    const ui::RoundedRectangle shape{14, Corners::continuous};
    ui::View ground = ui::Canvas([](platform::drawing::GraphicsContext& g, platform::Size s) {
        g.save();
        g.clip(Path::roundedRect({0, 0, s.width, s.height}, 14, Corners::continuous));
        g.drawLinearGradient({{Color::white(1, 0.05), Color::white(1, 0.015)}, {}}, {0, 0},
                             {0, s.height});
        g.restore();
    });
    const std::string key = demo.key();
    // The ground comes first so that the outline and schematic lie over it. The width may grow
    // without bound, while three equal heights pin the stage to kHeight.
    return ui::ZStack({ground.tag("stage-ground"),
                       ui::stroke(shape, Color::primary.opacity(0.08), ui::strokeWidth(0.5)),
                       schematicFor(demo)
                           .frame(kSchematicWidth, kSchematicHeight)
                           .transition(ui::Transition::opacityOnly())
                           .id(key)})
        .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(), kHeight,
                   kHeight, kHeight)
        .animation(ui::Animation::easeOut(0.2), key);
}

}  // namespace kestramond
