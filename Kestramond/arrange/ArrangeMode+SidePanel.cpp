// What the settings side panel asks of the ring: the veil it held let go, and arrange mode opened
// from its card.

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "KestramondCore/arrange/ArrangeNav.h"

namespace kestramond {

void ArrangeMode::sidePanelReleasedVeil(double slide) {
    session().setSidePanelHoldsVeil(false);
    if (!session().isVisible()) session().backdropWindow().hide(true, slide, std::nullopt);
}

void ArrangeMode::arrangeFromSettings() {
    arrangeFromOutside(ArrangeNav::Dest::universal(), "Settings");
}

}  // namespace kestramond
