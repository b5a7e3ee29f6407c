// The pen: the one pill of the open ring under edit (or the hub instead). Setting it holds the
// pill's alternative face up through the alternative layer's latch and starts the reveal;
// clearing it releases the latch it took, makes the old pen wait for a fresh touch before it can
// fire, and folds the revealed alternative home.

#include <algorithm>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

void EditMode::setEditPill(const std::optional<platform::Uuid>& id) {
    KestramondModel* const m = model().get();
    // 1. The latch for the alternative face: root pills only.
    if (id && !state_.altLayerLatched && m) {
        const std::vector<SliceConfig>& rows = m->slices.peek();
        const auto pill = std::find_if(rows.begin(), rows.end(),
                                       [&id](const SliceConfig& p) { return p.id == *id; });
        if (pill != rows.end() &&
            ((pill->altActionBox && !pill->altActionBox->empty()) || pill->isAltSubstituted)) {
            latchAltLayerIfNeeded(id);
            state_.editBadgeOwnsLatch = state_.altLayerLatched;
            if (state_.editBadgeOwnsLatch)
                DebugLog::write(
                    "[ALTLAYER] latched by edit badge - alt face held while editing");
        }
    }
    // 2.
    if (!id && state_.editBadgeOwnsLatch) {
        state_.editBadgeOwnsLatch = false;
        releaseAltLayerLatch();
    }
    // 3. The old pen cannot fire from the pointer already resting on it.
    if (!id && m && m->editBadgePill.peek() && session().isVisible()) {
        ringHand().setAwaitingFreshContactID(m->editBadgePill.peek());
        ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
        DebugLog::write("[EDIT] pen left — pill waits for a fresh touch before it can fire");
    }
    // 4.
    if (m) m->editBadgePill = id;
    // 5. The reveal, outside arrange mode.
    if (!m || !m->editArrangeMode.peek()) {
        if (!id) {
            const double t = m ? m->altRevealT() : 0;
            if (m && m->revealedPillID.peek() && t > 0) {
                state_.altRevealPending = false;
                state_.altRevealStartedAt = 0;
                state_.altRevealFoldFrom = t;
                state_.altRevealFoldStartedAt = 0;
                DebugLog::write(logText("[ALT-REVEAL] pen cleared → the ⌥ folds home from %.2f", t));
            } else {
                state_.altRevealPending = false;
                state_.altRevealStartedAt = 0;
                if (m) {
                    m->setAltRevealT(0);
                    if (m->revealedPillID.peek()) m->revealedPillID = std::nullopt;
                }
            }
        } else {
            state_.altRevealFoldFrom.reset();
            state_.altRevealFoldStartedAt = 0;
            if (m) {
                std::optional<platform::Uuid> revealed = id;
                if (m->satelliteParent.peek()) {
                    const std::vector<SliceConfig>& petals = m->satelliteSlices.peek();
                    if (std::none_of(petals.begin(), petals.end(),
                                     [&id](const SliceConfig& p) { return p.id == *id; }))
                        revealed.reset();
                }
                if (m->revealedPillID.peek() != revealed) m->revealedPillID = revealed;
            }
            beginAltReveal("right-click pen");
        }
    }
    // 6, 7.
    syncEditModeActive();
    if (id) ringPointer().trail().clearHand();
}

void EditMode::setEditHub(bool on) {
    if (model()) model()->editBadgeHub = on;
    if (on) {
        syncEditModeActive();
        ringPointer().trail().clearHand();
        return;
    }
    state_.editBadgeHubLane.reset();
    state_.editBadgeHubCompass = false;
    syncEditModeActive();
}

void EditMode::setEditBadgeHubLane(std::optional<MenuLane> lane, bool compass) {
    state_.editBadgeHubLane = std::move(lane);
    state_.editBadgeHubCompass = compass;
}

platform::Uuid EditMode::ownID(const SliceConfig& pill) const {
    if (pill.isAltSubstituted)
        if (const std::optional<SliceConfig> main = findSlice(pill.id))
            if (const std::optional<SliceConfig> alt = main->altAction()) return alt->id;
    return pill.id;
}

}  // namespace kestramond
