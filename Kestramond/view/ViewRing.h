#pragma once

// What the ring's pictures ask of the open ring, without knowing the ring itself: whether it
// shows, its panel's content view (a dial's turn draws over it), the app an app-volume dial turns
// on it, and that the live model's arrange mode came on or went off. The ring's controller
// answers; `current()` is the shared controller, none until the start-up sequence (or a test)
// sets it. Main thread.

#include <optional>
#include <string>

#include "Platform/ui/NativeView.h"

namespace kestramond {

class ViewRing {
public:
    static ViewRing* current();

    virtual bool isVisible() const = 0;
    // The ring panel's content view; none before the panel is made.
    virtual platform::ui::NativeView* panelContentView() = 0;
    // The live model's arrange mode came on or went off.
    virtual void arrangeModeChanged(bool on) = 0;
    // The app an app-volume dial with this `bundleId` turns on the open ring, or none.
    virtual std::optional<std::string> dialApp(const std::optional<std::string>& bundleId) = 0;

protected:
    ~ViewRing() = default;
};

}  // namespace kestramond
