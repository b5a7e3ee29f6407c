// Where the confirm flow draws: the screen centre of a pill or petal as drawn now, where its spoke
// starts, which seat holds the pill waiting for confirmation and whether a click confirms it; and
// the pointer positions handed to the trail through its gate, with the finger badge following.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FingerBadge.h"
#include "KestramondCore/overlays/TrailGate.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/WindowPreviewCard.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kSpokeTraceGap = 0.3;

// The first pill in `rows` with that id, or whose alternative has it.
std::optional<int> spokeRowOf(const std::vector<SliceConfig>& rows, const platform::Uuid& id,
                              bool orAlternative) {
    // The first row that matches in any way wins. If row 0 has the id in its alternative and row 2
    // has it as its own, the answer is 0 with orAlternative set and 2 without it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) return static_cast<int>(i);
        if (orAlternative && rows[i].altActionBox && !rows[i].altActionBox->empty() &&
            rows[i].altActionBox->front().id == id)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// The verdict's text equals `last` (compared without building the text).
bool spokeSameVerdict(const std::string& last, const TrailGate::Verdict& verdict) {
    // The 5 is the length of "deny:". For a denied text of "off" the stored text must have 8
    // characters, so the prefix and the ending together cover it with no gap or overlap.
    if (verdict.allows()) return last == "allow";
    return last.size() == 5 + verdict.denied.size() && last.starts_with("deny:") &&
           last.ends_with(verdict.denied);
}

}  // namespace

// The flag picks the one list that is searched, and the other is not tried. Only a row's own id
// counts here, not its alternative's, and an id that is absent gives no point.
std::optional<platform::Point> RadialMenuController::pillScreenCenter(const platform::Uuid& id,
                                                                      bool isPetal) const {
    if (!model) return std::nullopt;
    if (isPetal) {
        const auto row = spokeRowOf(model->satelliteSlices.peek(), id, false);
        if (!row) return std::nullopt;
        return satellitePillScreenPoint(*row, std::nullopt, std::nullopt);
    }
    const auto row = spokeRowOf(model->slices.peek(), id, false);
    if (!row) return std::nullopt;
    return pillScreenPoint(*row);
}

// A root pill's spoke starts at the middle of the panel and a petal's at the bloom's centre,
// converted to screen coordinates. Without a panel neither has an origin, and a petal also needs a
// bloom that can be placed.
std::optional<platform::Point> RadialMenuController::spokeOriginScreen(bool isPetal) const {
    if (!panel) return std::nullopt;
    if (!isPetal) {
        const platform::Rect frame = panel->frame();
        return platform::Point(frame.midX(), frame.midY());
    }
    const std::optional<BloomScreen> bloom =
        satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!bloom) return std::nullopt;
    return bloom->toScreen(bloom->g.center);
}

// The pill and its surface are read from the model on each call, so the result follows the pill if
// it moves between two calls.
std::optional<platform::Point> RadialMenuController::confirmPillScreenCenter() const {
    if (!model) return std::nullopt;
    const std::optional<platform::Uuid>& waiting = model->confirmFlankPillID.peek();
    if (!waiting) return std::nullopt;
    return pillScreenCenter(*waiting, model->confirmFlankIsPetal.peek());
}

// This does not need a waiting pill. Once clearInlineConfirmState has lowered the petal flag, it
// gives the middle of the panel.
std::optional<platform::Point> RadialMenuController::confirmOriginScreenPoint() const {
    if (!model) return std::nullopt;
    return spokeOriginScreen(model->confirmFlankIsPetal.peek());
}

// Unlike pillScreenCenter, this also accepts a row whose alternative is waiting. The index belongs
// to the list chosen by the petal flag, so it must be read together with `satellite`, as
// commitConfirmFlank does for its echo.
std::optional<RadialMenuController::SeatAnchor> RadialMenuController::confirmingPillAnchor() const {
    if (!model) return std::nullopt;
    const std::optional<platform::Uuid>& waiting = model->confirmFlankPillID.peek();
    if (!waiting) return std::nullopt;
    const bool petal = model->confirmFlankIsPetal.peek();
    const auto row =
        spokeRowOf(petal ? model->satelliteSlices.peek() : model->slices.peek(), *waiting, true);
    if (!row) return std::nullopt;
    return SeatAnchor{*row, petal};
}

// The answer is 1 for a click that confirms and empty for everything else. The card, the pill
// itself and the confirm flank all count; a click on the other flank is not told apart from a
// miss.
std::optional<int> RadialMenuController::confirmFlankHit(platform::Point point) const {
    if (!model) return std::nullopt;
    const std::optional<platform::Uuid>& waiting = model->confirmFlankPillID.peek();
    if (!waiting) return std::nullopt;
    const bool petal = model->confirmFlankIsPetal.peek();
    const std::optional<platform::Point> centre = pillScreenCenter(*waiting, petal);
    const std::optional<platform::Point> origin = spokeOriginScreen(petal);
    const std::optional<platform::Point> tip = confirmPillScreenCenter();
    if (!centre || !origin || !tip) return std::nullopt;
    const platform::Point spoke = GrammarEngine::InlineConfirm::spoke(*origin, *tip);
    const double pillSize = ConfigManager::shared().config().appearance.pillSize;
    // The card is tested before the distances, so it wins where it covers other parts. It still
    // needs the pill's centre and spoke to be known, because the return above comes first.
    if (const auto card = WindowPreviewCard::shared().liveCardFrame();
        card && WindowPick::cardHit(point, *card)) {
        DebugLog::write("[WINPICK] click card → yes");
        return 1;
    }
    // The hit tests work on the offset from the pill's centre: a click at (110, 95) on a pill at
    // (100, 100) gives dx 10 and dy -5. The spoke tells the second test which way the flanks lie.
    const double dx = point.x - centre->x, dy = point.y - centre->y;
    if (GrammarEngine::InlineConfirm::hitsPill(dx, dy, pillSize) ||
        GrammarEngine::InlineConfirm::hitsConfirm(dx, dy, spoke, pillSize))
        return 1;
    return std::nullopt;
}

// Live edit mode counts even without a model. Otherwise a badge on a pill or the hub, or arrange
// mode, is enough, and feedMouseTrail hands the result to the gate.
bool RadialMenuController::editingSurfaceUp() const {
    if (liveEditMode) return true;
    if (!model) return false;
    if (model->editBadgePill.peek() || model->editBadgeHub.peek()) return true;
    return model->editArrangeMode.peek();
}

// The badge follows every position passed in, whatever the gate says. Only the last step, adding
// the point to the trail, depends on the verdict.
void RadialMenuController::feedMouseTrail(platform::Point point) {
    const double now = platform::Clock::shared().uptime();
    // 1. The finger-count badge rides beside the pointer.
    FingerBadge::shared().follow(point);
    // 2, 3.
    const RadialConfig& config = ConfigManager::shared().config();
    // Wall-clock time is used here because it is compared with the close stamp, while the trace
    // gap below uses uptime. Without a stamp the age is infinite, so the gate does not see a
    // recent close.
    const double sinceClose = trailStore.closeStamp
                                  ? platform::Clock::shared().now().secondsSince1970 -
                                        *trailStore.closeStamp
                                                    : std::numeric_limits<double>::infinity();
    const TrailGate::Verdict verdict = TrailGate::handFeed(
        {config.mouseTrail, config.trailAlwaysOn, visible_, sinceClose, config.trailLifetime,
         isRecenterGliding || drawnFlight, editingSurfaceUp()});
    const bool probing = DebugLog::probeChannels().contains("TRAIL");
    // 4. A gate line only when the verdict changes.
    if (!spokeSameVerdict(lastTrailVerdict, verdict)) {
        // The text is built only after the cheap comparison found a change, so an unchanged
        // verdict costs no string on each pointer move. It is stored even when probing is off,
        // which keeps the comparison correct once the channel is turned on.
        std::string text = verdict.text();
        if (probing)
            DebugLog::write(logText("[TRAIL] gate %s → %s at=(%.0f,%.0f) points=%d",
                                    lastTrailVerdict.c_str(), text.c_str(), point.x, point.y,
                                    trailStore.pointCount()));
        lastTrailVerdict = std::move(text);
    }
    // 5. A trace line at most every 0.3 s.
    if (now - lastTrailFeedTrace > kSpokeTraceGap) {
        // The stamp moves whether or not a line is written. After a trace at 10.0, a move at 10.2
        // is passed over and one at 10.4 qualifies.
        lastTrailFeedTrace = now;
        if (probing)
            DebugLog::write(logText(
                "[TRAIL] feed=(%.0f,%.0f) gate=%s menuOpen=%s points=%d ticker=%s window=%s",
                point.x, point.y, lastTrailVerdict.c_str(), visible_ ? "true" : "false",
                trailStore.pointCount(), trailStore.agerRunning() ? "true" : "false",
                trailStore.windowShown() ? "true" : "false"));
    }
    // 6.
    if (verdict.allows()) trailStore.feed(point, TrailStore::Author::hand);
}

}  // namespace kestramond
