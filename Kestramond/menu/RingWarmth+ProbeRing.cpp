// What the probes that drive the live ring ask of it: each call goes to the object that owns it,
// as a user's click or key would.

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

void RingWarmth::probeShow() {
    session().show();
}

// The reason is passed on unchanged, so the session receives the probe's own wording.
void RingWarmth::probeDismiss(bool animated, const std::string& reason) {
    session().dismiss(animated, reason);
}

// Takes a time on the uptime clock, not a wall-clock date.
void RingWarmth::probeSetLastOpenAt(double uptime) {
    session().setLastOpenAt(uptime);
}

KestramondModel* RingWarmth::probeModel() const {
    // The caller borrows the pointer and must not delete it; it is null while there is no model.
    return model().get();
}

platform::Window* RingWarmth::probePanel() const {
    // Also borrowed, and null while there is no panel.
    return panel().get();
}

std::optional<int> RingWarmth::probeVeilWindow() const {
    // Empty when the veil has no window number.
    return session().backdropWindow().windowNumber();
}

HotkeyManager* RingWarmth::probeEngine() const {
    return session().hotkeyManager();
}

// An empty index is passed on as no hovered pill on the root ring.
void RingWarmth::probeHoverRoot(std::optional<int> index) {
    ringHand().setHovered(ArrangeSurface::root, index, false);
}

void RingWarmth::probeEnterArrange(const std::string& via) {
    arrangeMode().enterArrangeMode(via);
}

void RingWarmth::probeLeaveArrange(const std::string& via) {
    arrangeMode().leaveArrange(via);
}

bool RingWarmth::probeIsEmptySeat(const platform::Uuid& id) const {
    return arrangeMode().arrangeEmptySliceIDs().contains(id);
}

void RingWarmth::probeOpenEditor(const platform::Uuid& id, const EditorRoute& route) {
    // The seat is claimed before the editor is presented, so the editor opens on a pill already
    // claimed for editing.
    arrangeMode().claimBlankForEditing(id);
    editMode().presentPillEditor(id, route);
}

void RingWarmth::probeSetEditPill(const std::optional<platform::Uuid>& id) {
    editMode().setEditPill(id);
}

}  // namespace kestramond
