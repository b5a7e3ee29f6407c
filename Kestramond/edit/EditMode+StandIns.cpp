// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, confirmation, the hand, arrange mode),
// and the least of firing, folders, tethers, cues, arrange and add seats that the
// ring's state, input and hover call: each is recorded in `StandInCalls` under its own name, so
// the session's order can be checked, and its body is replaced where that concern is built. The
// editor focus is real.

#include <algorithm>
#include <cstdio>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/edit/EditMode.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

void EditMode::setEditPill(const std::optional<platform::Uuid>& id) {
    StandInCalls::recordRing("setEditPill " + (id ? id->toString() : std::string("nil")));
}

void EditMode::setEditHub(bool on) {
    StandInCalls::recordRing(std::string("setEditHub ") + (on ? "true" : "false"));
}

void EditMode::cutAltRevealFold() {
    StandInCalls::recordRing("cutAltRevealFold");
}

void EditMode::stepAltReveal(double) {}

// Add seats are not built: no placeholders join the rows.
std::vector<SliceConfig> EditMode::withAddSeats(std::vector<SliceConfig> rows) const {
    return rows;
}

// Add seats do not show until their seat is revealed.
bool EditMode::isInvisibleAddSeat(int index) const {
    if (!model() || index < 0) return false;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    if (index >= static_cast<int>(rows.size())) return false;
    return rows[static_cast<std::size_t>(index)].isAddSeat &&
           !revealedAddSeatSlots_.contains(index);
}

void EditMode::setAltLayer(bool on) {
    StandInCalls::recordRing(std::string("setAltLayer ") + (on ? "true" : "false"));
}

void EditMode::setEditorFocusActive(bool on) {
    if (on == editorFocusActive_) return;
    editorFocusActive_ = on;
    if (session().hotkeyManager()) session().hotkeyManager()->editorOverRing = on;
}

void EditMode::releaseAltLayerLatch() {
    StandInCalls::recordRing("releaseAltLayerLatch");
}

void EditMode::latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID) {
    StandInCalls::recordRing("latchAltLayerIfNeeded " +
                             (slotID ? slotID->toString() : std::string("nil")));
}

void EditMode::syncAltMorphTargets() {
    StandInCalls::recordRing("syncAltMorphTargets");
}

// Add seats are not built: a folder's petals without placeholders.
std::vector<SliceConfig> EditMode::withPetalAddSeats(std::vector<SliceConfig> petals) const {
    return petals;
}

void EditMode::offerToFillSeat(int index, ArrangeSurface surface) {
    StandInCalls::recordRing("offerToFillSeat " + std::to_string(index) +
                             (surface == ArrangeSurface::root ? " root" : " satellite"));
}

bool EditMode::addSeatRevealAbsorbs(int) {
    return false;
}

bool EditMode::petalRevealAbsorbs(int) {
    return false;
}

void EditMode::glideHandHome(platform::Point to, const std::string& via) {
    StandInCalls::recordRing("glideHandHome " + std::to_string(long(to.x)) + "," +
                             std::to_string(long(to.y)) + " via=" + via);
}

}  // namespace kestramond
