#pragma once

// One live blur behind a card: a rounded tuned backdrop view, made tuned and afterwards only
// shown, hidden and re-cornered (a later blur or saturation does not reach a view already made).

#include <memory>

#include "Kestramond/view/kit/TunedBackdropView.h"
#include "Platform/ui/Representable.h"

namespace kestramond {

struct CardGlass {
    double radius = 0;
    double blur = 0;
    double saturation = 1;
    bool shown = true;
    bool operator==(const CardGlass&) const = default;

    std::shared_ptr<TunedBackdropView> makeView(platform::ui::RepresentableContext&) const;
    void updateView(TunedBackdropView& view, platform::ui::RepresentableContext&) const;

    // As a view.
    platform::ui::View view() const { return platform::ui::Representable<CardGlass>{*this}; }
};

}  // namespace kestramond
