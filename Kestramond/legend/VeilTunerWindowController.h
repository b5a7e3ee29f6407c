#pragma once

// The small transparent panel of veil sliders shown in arrange mode: created on the first show
// with that show's callback (later shows keep it), centred again on the screen under the pointer
// at every show, above the ring and on every space. Main thread.

#include <functional>
#include <memory>

#include "Platform/geometry/Rect.h"

namespace kestramond {

class ZonePanel;

class VeilTunerWindowController {
public:
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 196;

    static VeilTunerWindowController& shared();

    // `ringFrame` is the ring panel's; the tuner's place does not depend on it.
    void show(platform::Rect ringFrame, std::function<void()> onChange);
    // Orders the panel out when it is visible; the panel and its sliders stay.
    void hide();
    bool isVisible() const;

    ZonePanel* panel() const { return panel_.get(); }

private:
    VeilTunerWindowController() = default;
    std::unique_ptr<ZonePanel> panel_;
};

}  // namespace kestramond
