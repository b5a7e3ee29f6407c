#pragma once

// The system's sidebar material behind a view: a visual-effect view that blends with what lies
// behind the window and always draws as active.

#include <memory>

#include "Platform/appkit/VisualEffectView.h"
#include "Platform/ui/Representable.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SidebarVisualEffect {
    struct Effect {
        std::shared_ptr<platform::VisualEffectView> makeView(platform::ui::RepresentableContext&) const;
        void updateView(platform::VisualEffectView&, platform::ui::RepresentableContext&) const {}
        bool operator==(const Effect&) const = default;
    };
    platform::ui::View body(platform::ui::Context&) const {
        return platform::ui::View(platform::ui::Representable<Effect>{{}});
    }
    bool operator==(const SidebarVisualEffect&) const = default;
};

}  // namespace kestramond
