// A new session starts without what the last one left in the model (hover, search, fire and
// confirmation marks, captions) or in the window picker.

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/strips/StripWindowCard.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

void RingFiring::clearLastSessionsLeftovers(KestramondModel& m) {
    ringHand().forgetHoverRung();
    writeChanged(m.submenuParent, std::optional<SliceConfig>());
    writeChanged(m.searchQuery, std::string());
    writeChanged(m.matchingIndices, std::set<int>());
    ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
    writeChanged(m.confirmedSlice, std::optional<int>());
    if (m.firedPill.peek()) m.firedPill = std::nullopt;
    writeChanged(m.firedShowsAlternate, std::optional<bool>());
    ringFolders().setFlipFrozen(false);
    if (m.firedAim.peek()) m.firedAim = std::nullopt;
    writeChanged(m.firePulse, 0.0);
    writeChanged(m.isCancelState, false);
    writeChanged(m.isBackState, false);
    writeChanged(m.pairLayout, false);
    writeChanged(m.confirmingSlice, std::optional<int>());
    writeChanged(m.confirmingProgress, 0.0);
    writeChanged(m.armingSlice, std::optional<int>());
    writeChanged(m.armingProgress, 0.0);
    writeChanged(m.layerCaption, std::optional<std::string>());
    WindowPicker::endSession();
    StripWindowCard::hide("ring opened");
    forgetPendingCensusFire();
}

}  // namespace kestramond
