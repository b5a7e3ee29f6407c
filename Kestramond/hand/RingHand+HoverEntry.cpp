// Hover entry of the open ring: the one door every pointer position comes through, timed against
// the frame budget; the one writer of the hovered pill and petal; and the small seat and point
// tests the hover and arrange code share, with the drift of a pill being torn out.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

bool hoverEntryInside(std::optional<int> index, std::size_t count) {
    return index && *index >= 0 && static_cast<std::size_t>(*index) < count;
}

// The ring view's inset in a panel `width` wide: a square of the pill plus twice the orbit and
// 40 points, the orbit raised for the model's pills (the view is sized without the orbit scale).
double hoverEntryInset(double width, const KestramondModel& model) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double orbit = KestramondContent::dynamicOrbit(
        look.orbitRadius, look.pillSize, static_cast<int>(model.slices.peek().size()));
    return (width - (look.pillSize + 2 * orbit + 40)) / 2;
}

}  // namespace

void RingHand::handlePanelHover(platform::Point screenPoint, double eventTime,
                                const std::string& source) {
    // The move's time on the uptime clock the samples run on (the event carries its date).
    const auto& clock = platform::Clock::shared();
    pendingSampleTime_ = clock.uptime() - (clock.now().secondsSince1970 - eventTime);
    if (probeHoverSource_ != source) probeHoverSource_ = source;
    const double step = hoverEntry_.probeLastHover
                            ? std::hypot(screenPoint.x - hoverEntry_.probeLastHover->x,
                                         screenPoint.y - hoverEntry_.probeLastHover->y)
                            : 0;
    hoverEntry_.probeHoverStep = step;
    if (model() && model()->satelliteParent.peek() && !ringPointer().isRecenterGliding())
        ringPointer().addBloomHandTravel(step);
    hoverEntry_.probeLastHover = screenPoint;
    const double started = clock.mediaTime();
    handlePanelHoverBody(screenPoint);
    const double ms = (clock.mediaTime() - started) * 1000;
    ++hoverCalls_;
    hoverTotalMs_ += ms;
    hoverWorstMs_ = std::max(hoverWorstMs_, ms);
    // An overrun is reported, not cut short.
    if (ms >= FrameMeter::frameBudgetMs) {
        ++hoverOverBudget_;
        DebugLog::write(
            logText("[HOVER-SLOW] %.1fms (budget %.1f)", ms, FrameMeter::frameBudgetMs));
    }
}

void RingHand::setHovered(ArrangeSurface surface, std::optional<int> index, bool feedback) {
    if (!model()) return;
    const bool satellite = surface == ArrangeSurface::satellite;
    // The hover stays pinned to the pill being confirmed.
    if (ringFiring().confirmIsWaiting()) {
        if (const std::optional<SeatAnchor> anchor = confirmingPillAnchor();
            anchor && anchor->satellite == satellite)
            index = anchor->index;
    }
    if (const std::optional<int> held = cardHeldHover(surface, index)) index = held;
    if (satellite) {
        const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
        // An empty petal seat never holds the hover.
        if (hoverEntryInside(index, petals.size()) &&
            satSeatIsEmpty(petals[static_cast<std::size_t>(*index)]))
            index.reset();
        if (index == model()->satelliteHovered.peek()) return;
        model()->satelliteHovered = index;
    } else {
        const std::vector<SliceConfig>& rows = model()->slices.peek();
        if (hoverEntryInside(index, rows.size()) && tearRefusedFolder_ &&
            rows[static_cast<std::size_t>(*index)].id == *tearRefusedFolder_) {
            const SliceConfig& folder = rows[static_cast<std::size_t>(*index)];
            if (handInsidePill(folder.id)) {
                tearRefusedFolder_.reset();
                DebugLog::write("[TEAR] '" + folder.label +
                                "' — the hand is back on the pill; it opens again (hover)");
            } else {
                index.reset();
            }
        }
        if (index == model()->hoveredSlice.peek()) return;
        model()->hoveredSlice = index;
    }
    HotkeyManager::pillHoveredForTap =
        model()->hoveredSlice.peek().has_value() || model()->satelliteHovered.peek().has_value();
    carryPort().menuDialHoverChanged();
    if (satellite && index && feedback) ringCues().hoverCue("pill", "hover", true);
    ringFolders().windowCardFollowsHover();
}

bool RingHand::rootSeatIsEmpty(const SliceConfig& pill, int at,
                               const std::vector<SliceConfig>& pills) const {
    if (!pill.isFaceless()) return false;
    if (!pill.altActionBox || pill.altActionBox->empty()) return true;
    // The alternative counts only while it shows.
    const bool shown =
        model() && (model()->altLayerActive.peek() || model()->altLatchedPillID.peek() == pill.id);
    if (!shown) return true;
    const std::optional<int>& altSlot = pill.altActionBox->front().slot;
    if (!altSlot || at < 0 || static_cast<std::size_t>(at) >= pills.size()) return false;
    const std::vector<int> table = DualList::slotTable(pills, 8);
    // The alternative sits on another seat: this one is empty.
    return *altSlot != table[static_cast<std::size_t>(at)];
}

bool RingHand::satSeatIsEmpty(const SliceConfig& pill) const {
    if (!pill.isFaceless()) return false;
    if (!model() || !model()->altLayerActive.peek()) return true;
    return !pill.altActionBox || pill.altActionBox->empty();
}

std::optional<platform::Point> RingHand::viewPoint(platform::Point fromScreen) const {
    if (!panel() || !model()) return std::nullopt;
    const platform::Rect frame = panel()->frame();
    const double w = frame.width();
    const double inset = hoverEntryInset(w, *model());
    // The view's y axis points down; the panel's width serves both axes.
    return platform::Point(fromScreen.x - frame.minX() - inset,
                           w - inset - (fromScreen.y - frame.minY()));
}

std::optional<platform::Point> RingHand::screenPoint(platform::Point fromView) const {
    if (!panel() || !model()) return std::nullopt;
    const platform::Rect frame = panel()->frame();
    const double w = frame.width();
    const double inset = hoverEntryInset(w, *model());
    return platform::Point(inset + fromView.x + frame.minX(),
                           frame.minY() + w - inset - fromView.y);
}

bool RingHand::handInsidePill(const platform::Uuid& id) {
    if (!model()) return false;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&id](const SliceConfig& row) { return row.id == id; });
    if (found == rows.end()) return false;
    const std::optional<platform::Point> centre =
        ringGeometry().pillScreenPoint(static_cast<int>(found - rows.begin()));
    if (!centre) return false;
    const platform::Point hand = ringPointer().freshCursorNS();
    return std::hypot(hand.x - centre->x, hand.y - centre->y) <=
           ConfigManager::shared().config().appearance.pillSize * 0.5;
}

void RingHand::stepTearDrift() {
    if (!tearFold_ || !tearFoldHand_ || !model()) return;
    const std::optional<KestramondModel::TearPullOut>& pull = model()->tearPullOut.peek();
    if (!pull) return;
    // Screen to view orientation.
    const platform::Size drift(tearFoldHand_->x - tearFold_->x, -(tearFoldHand_->y - tearFold_->y));
    if (pull->drift == drift) return;
    KestramondModel::TearPullOut next = *pull;
    next.drift = drift;
    model()->tearPullOut = next;
}

std::string RingHand::hoverSummary() const {
    if (hoverCalls_ <= 0) return {};
    return logText("hover ×%d avg %.2fms worst %.1fms over-budget %d", hoverCalls_,
                   hoverTotalMs_ / hoverCalls_, hoverWorstMs_, hoverOverBudget_);
}

}  // namespace kestramond
