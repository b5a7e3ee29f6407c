#pragma once

// The system's sidebar material behind a view: a visual-effect view that blends with what lies
// behind the window, always draws as active, and takes the colour scheme of the views around it
// (a dark subtree in a light window gets the dark material).

#include <memory>

#include "Platform/appkit/VisualEffectView.h"
#include "Platform/ui/Representable.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SidebarVisualEffect {
    struct Effect {
        std::shared_ptr<platform::VisualEffectView> makeView(platform::ui::RepresentableContext&) const;
        void updateView(platform::VisualEffectView& view,
                        platform::ui::RepresentableContext& ctx) const;
        bool operator==(const Effect&) const = default;
    };
    platform::ui::View body(platform::ui::Context&) const {
        return platform::ui::View(platform::ui::Representable<Effect>{{}});
    }
    bool operator==(const SidebarVisualEffect&) const = default;
};

}  // namespace kestramond
