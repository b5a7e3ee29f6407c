/*
 * Builds a view that reads the model each time its body runs and draws the hub with one disc per
 * slice around it. Seat angles come from GrammarEngine, so this code holds no layout rules of its
 * own.
 */
#include "Kestramond/menu/RingContentRoot.h"

#include <cmath>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/GrammarEngine.h"

namespace kestramond {

namespace {

using platform::ui::View;

struct RingContentStandIn {
    KestramondModel* model = nullptr;

    // The model is held by bare pointer, so it must outlive the view.
    View body(platform::ui::Context&) const {
        const AppearanceConfig look = model->appearance();
        const auto& pills = model->slices();
        const double orbit = look.orbitRadius * model->orbitScale();
        std::vector<View> layers;
        const auto dark = platform::drawing::Color::white(0.12, 0.92);
        const auto pillTint = platform::drawing::Color::rgb(0.30, 0.52, 0.95, 0.95);
        // The hub is the first layer, so the pills lie over it where they overlap.
        layers.push_back(platform::ui::fill(platform::ui::Circle{}, dark).frame(look.hubSize));
        const int count = static_cast<int>(pills.size());
        for (int i = 0; i < count; ++i) {
            const double deg =
                GrammarEngine::pillAngleDeg(i, count, model->pairLayout(), std::nullopt);
            // On an orbit of 100, a pill at 90 degrees is offset by (0, 100).
            const double rad = deg * M_PI / 180;
            layers.push_back(platform::ui::fill(platform::ui::Circle{}, pillTint)
                                 .frame(look.pillSize)
                                 .offset(orbit * std::cos(rad), orbit * std::sin(rad)));
        }
        // No minimum and an unbounded maximum let the stack fill the space it is offered.
        return platform::ui::ZStack(std::move(layers))
            .flexFrame(0, std::nullopt, INFINITY, 0, std::nullopt, INFINITY);
    }
};

}  // namespace

View ringContentRoot(KestramondModel& model) {
    return RingContentStandIn{&model};
}

}  // namespace kestramond
