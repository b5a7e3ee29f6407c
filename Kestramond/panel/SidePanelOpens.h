#pragma once

// How the side panel hears of an open that did not rebuild its view: the controller counts them
// in `SidePanelOpens`, and the view keeps a clear `SidePanelOpenWatcher` behind its content that
// runs its action at every later change of the count (never for the first one). Main thread.

#include <functional>

#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace kestramond {

class SidePanelOpens : public platform::ui::ObservableObject {
public:
    platform::ui::Published<int> count{this, 0};
};

struct SidePanelOpenWatcher {
    SidePanelOpens* opens = nullptr;
    std::function<void()> onOpen;

    platform::ui::View body(platform::ui::Context& ctx) const {
        if (!opens) return platform::ui::ColorView(platform::ui::Color::clear);
        ctx.observe(*opens);
        return platform::ui::ColorView(platform::ui::Color::clear)
            .allowsHitTesting(false)
            .onChange(opens->count(), onOpen);
    }
};

}  // namespace kestramond
