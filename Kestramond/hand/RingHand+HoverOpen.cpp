// What a hover change does beyond the highlight: a folder opens on hover, or after a dwell while
// the trigger is held; an app's window census is asked for as soon as the hand reaches its pill.
// Also the hover click, and the encoder's two-step commit on a guarded pill.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// The dwell is started and stopped by this name, so both calls must share it.
constexpr const char* kHoverOpenDwellRun = "folderDwell";
constexpr double kHoverOpenCensusWait = 0.4;

// Gives the dwell in seconds. Manual has none, which keeps handleHoverChange from starting the
// timer; the last return covers a value outside the enum.
std::optional<double> hoverOpenDwell(SubmenuAutoOpenSpeed speed) {
    switch (speed) {
        case SubmenuAutoOpenSpeed::fast:
            return 0.5;
        case SubmenuAutoOpenSpeed::medium:
            return 0.7;
        case SubmenuAutoOpenSpeed::slow:
            return 1.0;
        case SubmenuAutoOpenSpeed::manual:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Reads the rows afresh, which the census answer below relies on when it comes back later.
void RingHand::handleHoverChange(std::optional<int> index) {
    handleHoverChange(index, ringComposition().resolvedSlices(false));
}

// Any running dwell is cancelled first, so a new hover starts its fill from zero. The census
// request does not end the call; after it the folder either opens on hover or waits for the held
// dwell, never both. An index outside the rows counts as no hover.
void RingHand::handleHoverChange(std::optional<int> index, const std::vector<SliceConfig>& rows) {
    cancelSubmenuHoverTimer();
    const bool inside = index && *index >= 0 && *index < static_cast<int>(rows.size());
    // The census of an app is asked for as soon as the hand reaches its pill.
    if (inside) {
        const SliceConfig& pill = rows[static_cast<std::size_t>(*index)];
        if (ActionType::from(pill.actionType) == ActionType::launch && pill.bundleId &&
            !pill.bundleId->empty() && WindowPicker::awaiting().contains(*pill.bundleId)) {
            const std::string bundleId = *pill.bundleId;
            WindowPicker::adopt(bundleId);
            // Checked again because adopt may already have settled the wait; only a bundle still
            // awaited is asked for.
            if (WindowPicker::awaiting().contains(bundleId)) {
                WindowPicker::askNow({bundleId}, "the hand reached its pill");
                std::weak_ptr<bool> alive = weakSelf();
                const platform::Uuid id = pill.id;
                WindowPicker::whenAnswered(bundleId, kHoverOpenCensusWait, [this, alive, id](bool) {
                    // The token is tested before any member is touched, as the hand may be gone by
                    // now. The pill is then matched by id, not by seat, because the rows may have
                    // changed during the wait.
                    if (alive.expired() || !model()) return;
                    const std::optional<int> hovered = model()->hoveredSlice.peek();
                    const std::vector<SliceConfig> now = ringComposition().resolvedSlices(false);
                    if (!hovered || *hovered < 0 || *hovered >= static_cast<int>(now.size()) ||
                        now[static_cast<std::size_t>(*hovered)].id != id)
                        return;
                    handleHoverChange(hovered);
                });
            }
        }
    }
    const RadialConfig& config = ConfigManager::shared().config();
    if (config.folderOpensOnHover) {
        if (!inside) {
            // Leaving the pills lifts the skip, so coming back to the folder just closed opens it
            // again.
            ringFolders().forgetHoverOpenSkip();
            return;
        }
        const SliceConfig pill = rows[static_cast<std::size_t>(*index)];
        // A folder just closed stays closed while it stays hovered.
        if (ringFolders().folderState().hoverOpenSkipID == pill.id) return;
        ringFolders().forgetHoverOpenSkip();
        // While a satellite is open, hovering a root folder opens nothing.
        if ((!model() || !model()->satelliteParent.peek()) && ringFolders().drillChildren(pill)) {
            DebugLog::write("[HOVEROPEN] hover opens '" + pill.label + "' like a swipe");
            ringFolders().enterSubmenu(pill, true);
        }
        return;
    }
    // The held dwell.
    const std::optional<double> dwell = hoverOpenDwell(config.submenuAutoOpenSpeed);
    if (!session().isTriggerActivelyHeld() || !inside || !dwell) return;
    const SliceConfig& pill = rows[static_cast<std::size_t>(*index)];
    if (!ringFolders().drillChildren(pill)) return;
    const int at = *index;
    const platform::Uuid id = pill.id;
    const double start = platform::Clock::shared().uptime();
    if (model()) {
        if (model()->armingSlice.peek() != at) model()->armingSlice = at;
        if (model()->armingProgress.peek() != 0) model()->armingProgress = 0.0;
    }
    std::weak_ptr<bool> alive = weakSelf();
    const double seconds = *dwell;
    ringClock().runOnFrameClock(
        kHoverOpenDwellRun, false, [this, alive, at, id, start, seconds](double) {
            if (alive.expired() || !session().isVisible() || !model()) return false;
            const std::optional<int> hovered = model()->hoveredSlice.peek();
            if (!hovered) return false;
            const std::vector<SliceConfig> now = ringComposition().resolvedSlices(false);
            // The seat may hold another pill by now, so index and id must both match, or the click
            // would open the wrong one.
            if (*hovered != at || at >= static_cast<int>(now.size()) ||
                now[static_cast<std::size_t>(at)].id != id) {
                cancelSubmenuHoverTimer();
                return false;
            }
            // Taken from the clock, not from a frame count, so slow frames don't stretch the
            // dwell: 0.35 s into 0.7 s gives 0.5.
            const double progress =
                std::min(1.0, (platform::Clock::shared().uptime() - start) / seconds);
            if (model()->armingProgress.peek() != progress) model()->armingProgress = progress;
            if (progress < 1) return true;
            // The arming marks are cleared before the click, so whatever the click opens starts
            // without them.
            if (model()->armingSlice.peek()) model()->armingSlice = std::nullopt;
            model()->armingProgress = 0.0;
            sliceClicked(at, false);
            return false;
        });
}

// Stopping the run comes before the model test, so it ends even without a model. The marks are
// written only if set, as this runs on every hover change.
void RingHand::cancelSubmenuHoverTimer() {
    ringClock().stopFrameRun(kHoverOpenDwellRun);
    if (!model()) return;
    if (model()->armingSlice.peek()) model()->armingSlice = std::nullopt;
    if (model()->armingProgress.peek() != 0) model()->armingProgress = 0.0;
}

}  // namespace kestramond
