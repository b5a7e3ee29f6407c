// Where the confirm flow draws: the screen centre of a pill or petal as drawn now, where its spoke
// starts, which seat holds the pill waiting for confirmation and whether a click confirms it; and
// the pointer positions handed to the trail through its gate, with the finger badge following.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/overlays/TrailGate.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kSpokeTraceGap = 0.3;

// The first pill in `rows` with that id, or whose alternative has it.
std::optional<int> spokeRowOf(const std::vector<SliceConfig>& rows, const platform::Uuid& id,
                              bool orAlternative) {
    // The first matching row wins, and within a row the pill's own id is tried before its
    // alternative.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) return static_cast<int>(i);
        // The box may be missing or empty, so both are ruled out before its front is read. Only
        // the first alternative is looked at.
        if (orAlternative && rows[i].altActionBox && !rows[i].altActionBox->empty() &&
            rows[i].altActionBox->front().id == id)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

// Searches the satellite list for a petal and the root list otherwise, then asks that ring's
// geometry for the row's place. Only a pill's own id matches here, so an alternative's id gives
// nothing.
std::optional<platform::Point> RingHand::pillScreenCenter(const platform::Uuid& id,
                                                          bool isPetal) const {
    if (!model()) return std::nullopt;
    if (isPetal) {
        const auto row = spokeRowOf(model()->satelliteSlices.peek(), id, false);
        if (!row) return std::nullopt;
        return ringFolders().satellitePillScreenPoint(*row, std::nullopt, std::nullopt);
    }
    const auto row = spokeRowOf(model()->slices.peek(), id, false);
    if (!row) return std::nullopt;
    return ringGeometry().pillScreenPoint(*row);
}

// A root pill's spoke starts at the middle of the panel. A petal's starts at the centre of its
// bloom, which has to be turned from the bloom's own coordinates into screen ones.
std::optional<platform::Point> RingHand::spokeOriginScreen(bool isPetal) const {
    if (!panel()) return std::nullopt;
    if (!isPetal) {
        const platform::Rect frame = panel()->frame();
        return platform::Point(frame.midX(), frame.midY());
    }
    const std::optional<RingFolders::BloomScreen> bloom =
        ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    // With no bloom to measure there is no origin for a petal, and the panel's middle is not used
    // in its place.
    if (!bloom) return std::nullopt;
    return bloom->toScreen(bloom->g.center);
}

// The id and the petal flag describe the same waiting pill and must be read together: the flag
// decides which list the id is looked up in.
std::optional<platform::Point> RingHand::confirmPillScreenCenter() const {
    if (!model()) return std::nullopt;
    const std::optional<platform::Uuid>& waiting = model()->confirmFlankPillID.peek();
    if (!waiting) return std::nullopt;
    return pillScreenCenter(*waiting, model()->confirmFlankIsPetal.peek());
}

// Does not ask whether a pill is waiting, so it can return a point when none is. inlineConfirmHand
// therefore requires the pill's centre as well.
std::optional<platform::Point> RingHand::confirmOriginScreenPoint() const {
    if (!model()) return std::nullopt;
    return spokeOriginScreen(model()->confirmFlankIsPetal.peek());
}

// Also accepts the id of a row's first alternative, unlike pillScreenCenter, so a waiting
// alternative still leads to the seat that holds it. The row counts within the list that the petal
// flag names.
std::optional<RingHand::SeatAnchor> RingHand::confirmingPillAnchor() const {
    if (!model()) return std::nullopt;
    const std::optional<platform::Uuid>& waiting = model()->confirmFlankPillID.peek();
    if (!waiting) return std::nullopt;
    const bool petal = model()->confirmFlankIsPetal.peek();
    const auto row = spokeRowOf(petal ? model()->satelliteSlices.peek() : model()->slices.peek(),
                                *waiting, true);
    if (!row) return std::nullopt;
    return SeatAnchor{*row, petal};
}

// Returns 1 for a click that confirms and nothing for any other. The pill and its spoke have to be
// found first, so even a click on the preview card counts for nothing when they cannot be.
std::optional<int> RingHand::confirmFlankHit(platform::Point point) const {
    if (!model()) return std::nullopt;
    const std::optional<platform::Uuid>& waiting = model()->confirmFlankPillID.peek();
    if (!waiting) return std::nullopt;
    const bool petal = model()->confirmFlankIsPetal.peek();
    const std::optional<platform::Point> centre = pillScreenCenter(*waiting, petal);
    const std::optional<platform::Point> origin = spokeOriginScreen(petal);
    const std::optional<platform::Point> tip = confirmPillScreenCenter();
    if (!centre || !origin || !tip) return std::nullopt;
    const platform::Point spoke = GrammarEngine::InlineConfirm::spoke(*origin, *tip);
    const double pillSize = ConfigManager::shared().config().appearance.pillSize;
    // The card is tested before the pill, so a click on it confirms however far it lies from the
    // seat.
    if (const auto card = WindowPreviewCard::shared().liveCardFrame();
        card && WindowPick::cardHit(point, *card)) {
        DebugLog::write("[WINPICK] click card → yes");
        return 1;
    }
    // Offsets from the pill's centre, not the ring's: a click at (310, 195) on a pill centred at
    // (300, 200) gives (10, -5).
    const double dx = point.x - centre->x, dy = point.y - centre->y;
    // Clicking the waiting pill itself counts the same as clicking its confirm flank.
    if (GrammarEngine::InlineConfirm::hitsPill(dx, dy, pillSize) ||
        GrammarEngine::InlineConfirm::hitsConfirm(dx, dy, spoke, pillSize))
        return 1;
    // Says only that the click does not confirm; what it means instead is left to the caller.
    return std::nullopt;
}

}  // namespace kestramond
