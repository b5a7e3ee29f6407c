// The trigger's release when it is meant to choose: in a fixed order it answers an inline
// confirmation, sends keys held back until the release, commits a latched petal tether or a
// hovered petal, steps back out of a folder, fires the hovered pill (or asks its confirmation),
// refuses a stale hover, or closes the ring. Every decision is logged under "[SMART]".

#include <cmath>
#include <utility>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kReleaseKeyDelay = 0.05;

std::string releaseIndex(std::optional<int> index) {
    return index ? std::to_string(*index) : std::string("nil");
}

}  // namespace

void RingFiring::sendDeferredKeys(const std::string& line) {
    if (!pendingKeySend_) return;
    SliceConfig pill = *std::exchange(pendingKeySend_, std::nullopt);
    auto target = std::exchange(pendingKeySendTarget_, std::nullopt);
    auto point = std::exchange(pendingKeySendPoint_, std::nullopt);
    DebugLog::write(line);
    RingCues::hapticActionFired();
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::asyncAfter(kReleaseKeyDelay, [this, alive, pill, target, point,
                                                       posting = std::exchange(
                                                           pendingKeyPosting_, nullptr)] {
        if (!alive.expired()) PillDispatch::executeSlice(pill, target, point, reopenInContext());
    });
}

void RingFiring::confirmAndDismiss() {
    // 1.
    if (model() && model()->confirmFlankPillID.peek()) {
        commitConfirmFlank(model()->confirmFlankHover.peek());
        return;
    }
    // 2: keys held back while the trigger was down go out even though the session committed.
    if (pendingKeySend_) {
        sendDeferredKeys("[FLICK-FIRE] trigger released (hold mode) → sending deferred keys");
        return;
    }
    // 3, 4.
    if (sessionCommitted_) {
        DebugLog::write("[SMART] confirmAndDismiss — session already committed, ignoring");
        return;
    }
    if (!session().isVisible()) {
        DebugLog::write("[SMART] confirmAndDismiss — not visible, ignoring");
        return;
    }
    // 5, 6.
    if (ringHand().stickyFlickSelection() && model() && model()->stickyIsSatellite.peek()) {
        const int n = *ringHand().stickyFlickSelection();
        DebugLog::write("[SMART] release commits satellite tether " + std::to_string(n));
        ringHand().commitArmedTether(n);
        return;
    }
    if (!ringHand().stickyFlickSelection() && model() && model()->satelliteHovered.peek()) {
        const int n = *model()->satelliteHovered.peek();
        DebugLog::write("[SMART] confirmAndDismiss → satellite " + std::to_string(n));
        satelliteClicked(n, false);
        return;
    }
    // 7 to 10.
    DebugLog::write([&] {
        return "[SMART] confirmAndDismiss satHovered=" +
               releaseIndex(model() ? model()->satelliteHovered.peek() : std::nullopt) +
               " satParent=" +
               releaseIndex(model() ? model()->satelliteParent.peek() : std::nullopt);
    });
    const std::optional<int> hovered = model() ? model()->hoveredSlice.peek() : std::nullopt;
    const bool isBack = model() && model()->isBackState.peek();
    if (panel()) {
        DebugLog::write([&] {
            const RadialConfig& config = ConfigManager::shared().config();
            const platform::Point cursor = ringPointer().freshCursorNS();
            const platform::Rect frame = panel()->frame();
            const double r = std::hypot(cursor.x - frame.midX(), cursor.y - frame.midY());
            return "[FLICK-DIAG] cursor=(" + std::to_string(long(cursor.x)) + "," +
                   std::to_string(long(cursor.y)) + ") panelMid=(" +
                   std::to_string(long(frame.midX())) + "," + std::to_string(long(frame.midY())) +
                   ") r=" + std::to_string(long(r)) +
                   " maxReach=" + std::to_string(long(config.wedgeMaxReach)) +
                   " infinite=" + (config.wedgeInfiniteReach ? "true" : "false") +
                   " speed=" + std::to_string(long(ringPointer().currentCursorSpeed())) +
                   "pt/s threshold=150 hovered=" + releaseIndex(hovered) + " style=" +
                   (config.selectionStyle == SelectionStyle::wedge ? "wedge" : "precise") +
                   " samples=" + std::to_string(ringPointer().cursorSamples().size());
        });
    }
    DebugLog::write("[SMART] confirmAndDismiss — hovered=" + releaseIndex(hovered) +
                    " isBack=" + (isBack ? "true" : "false"));
    // 11.
    if (isBack) {
        DebugLog::write("[SMART] confirmAndDismiss → popSubmenu (isBack)");
        ringFolders().popSubmenu();
        return;
    }
    // 12: the hover must still be under the hand, unless a flick latched it.
    if (hovered && !ringHand().stickyFlickSelection()) {
        const std::optional<int> hit = ringGeometry().hitTestHovered();
        if (hit != hovered) {
            DebugLog::write("[SMART] release refused — stale hover " + std::to_string(*hovered) +
                            " vs hit " + releaseIndex(hit));
            session().dismiss(true, "unspecified");
            return;
        }
    }
    // 13.
    if (model() && model()->satelliteParent.peek() && model()->satelliteHovered.peek() &&
        *model()->satelliteHovered.peek() <
            static_cast<int>(model()->satelliteSlices.peek().size())) {
        const int petal = *model()->satelliteHovered.peek();
        DebugLog::write("[SMART] confirmAndDismiss → satelliteClicked(" + std::to_string(petal) +
                        ")");
        satelliteClicked(petal, false);
        return;
    }
    // 14.
    if (hovered) {
        const int h = *hovered;
        const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
        if (h < static_cast<int>(rows.size()) &&
            activationKind(rows[static_cast<std::size_t>(h)]) ==
                GrammarEngine::ActivationKind::confirm) {
            if (tryPushConfirmSubmenu(rows[static_cast<std::size_t>(h)], "SMART")) return;
            handleConfirmCommit();
            if (session().isVisible()) session().dismiss(true, "unspecified");
            return;
        }
        DebugLog::write("[SMART] confirmAndDismiss → fireSliceDirect(" + std::to_string(h) + ")");
        fireSliceDirect(h);
        return;
    }
    // 15.
    DebugLog::write("[SMART] confirmAndDismiss → dismiss (no hovered slice)");
    session().dismiss(true, "unspecified");
}

}  // namespace kestramond
