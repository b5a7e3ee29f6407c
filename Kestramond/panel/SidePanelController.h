#pragma once

// Stand-in for the side panel until it is built: records its warm-up, its shows and hides; its
// window is a plain panel, made at the first show, that shows and hides.

#include <memory>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class SidePanelController {
public:
    static SidePanelController& shared() {
        static SidePanelController& instance = *[] {
            auto* made = new SidePanelController;
            platform::ResetHooks::add("SidePanelController", [made] { made->panel_.reset(); });
            return made;
        }();
        return instance;
    }

    void prewarm() { StandInCalls::record("SidePanelController.prewarm"); }

    void show() {
        StandInCalls::record("SidePanelController.show");
        if (!panel_)
            panel_ = std::make_unique<platform::Panel>(platform::Rect{1072, 0, 440, 945},
                                                       platform::StyleMask::borderless,
                                                       platform::BackingStore::buffered, false);
        panel_->orderFront();
    }
    void hide() {
        StandInCalls::record("SidePanelController.hide");
        if (panel_) panel_->orderOut();
    }
    // The ring opens: the side panel steps aside unless it is pinned.
    void yieldToMenu() { StandInCalls::record("SidePanelController.yieldToMenu"); }
    // None before the first show.
    platform::Window* window() const { return panel_.get(); }

private:
    std::unique_ptr<platform::Panel> panel_;
};

}  // namespace kestramond
