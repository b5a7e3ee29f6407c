// What the folder strips ask of the ring: its veil while it shows, their cues, and the ring opened
// on the context lane for the app a strip pill fired at.

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"

namespace kestramond {

std::optional<int> RingCues::stripVeilWindow() const {
    if (!session().isVisible()) return std::nullopt;
    return session().backdropWindow().windowNumber();
}

void RingCues::stripFlipCue() {
    hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false, "setAltLayer(_:)");
}

void RingCues::openContextRing(const std::string& bundleId) {
    session().setExplicitTargetBundleId(bundleId);
    session().setLane(TriggerStep::Lane::context);
    session().show();
}

}  // namespace kestramond
