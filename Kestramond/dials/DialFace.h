#pragma once

// Stand-in for the dial face view until the dials are built: a disc that follows its model's
// angle, with the close action it would offer.

#include <functional>

#include "Kestramond/dials/DialModel.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct DialFace {
    DialModel* model = nullptr;
    std::function<void()> onClose;

    platform::ui::View body(platform::ui::Context& ctx) const {
        if (!model) return {};
        ctx.observe(*model);
        return platform::ui::ZStack(
                   {
                       platform::ui::fill(platform::ui::Circle{}, platform::ui::Color::white(0.15)),
                       platform::ui::fill(platform::ui::Capsule{}, platform::ui::Color::white(0.9))
                           .frame(3, 14)
                           .offset(0, -14)
                           .rotationEffect(model->renderDeg()),
                   })
            .frame(56, 56);
    }
};

}  // namespace kestramond
