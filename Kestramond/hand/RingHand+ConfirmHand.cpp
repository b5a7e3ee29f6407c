// The hand while a pill waits for confirmation with its flanks open: measured against the spoke
// from the ring to the pill, it commits the confirmation, retracts to the menu, or lights the
// confirm flank while it is on it. Every pointer move belongs to it until the flanks go.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Seconds since the flanks opened. The test is strictly greater, so at exactly 0.18 the grace
// still holds.
constexpr double kConfirmHandGrace = 0.18;
constexpr double kConfirmHandTraceEvery = 0.015;

// Hover is split in two by overConfirm, so the trace shows whether the flank was lit; that case
// leaves the switch for the last return.
const char* confirmHandVerdictName(const GrammarEngine::InlineConfirm::Verdict& verdict) {
    using Kind = GrammarEngine::InlineConfirm::Verdict::Kind;
    switch (verdict.kind) {
        case Kind::commitConfirm:
            return "commitConfirm";
        case Kind::retract:
            return "retract";
        case Kind::hover:
            break;
    }
    return verdict.overConfirm ? "hover(true)" : "hover(false)";
}

}  // namespace

// Splits the pointer's place into a part along the spoke and a part across it, then acts on the
// verdict. With the origin at (0, 0), the pill at (100, 0) and a spoke of (1, 0), a pointer at
// (110, 5) has projection 110, along 10 and across 5.
void RingHand::inlineConfirmHand(platform::Point p) {
    using InlineConfirm = GrammarEngine::InlineConfirm;
    using Kind = InlineConfirm::Verdict::Kind;
    // While the flanks are retracting the decision has been made, so further moves must not bring
    // a second one.
    if (ringFiring().confirmRetracting()) return;
    const std::optional<platform::Point> pill = confirmPillScreenCenter();
    const std::optional<platform::Point> origin = confirmOriginScreenPoint();
    // Without both points there is no spoke to measure against. Leaving here also keeps the
    // earlier along sample untouched.
    if (!pill || !origin) return;
    const platform::Point spoke = InlineConfirm::spoke(*origin, *pill);
    // Held at 1 or more, so a pill lying on its origin does not give a zero length.
    const double spokeLength = std::max(1.0, std::hypot(pill->x - origin->x, pill->y - origin->y));
    const double projection = (p.x - origin->x) * spoke.x + (p.y - origin->y) * spoke.y;
    const platform::Point d{p.x - pill->x, p.y - pill->y};
    const double along = d.x * spoke.x + d.y * spoke.y;
    // The size of the cross product, which is the distance from the spoke's line with no side
    // given. It serves the trace only and has no part in the verdict.
    const double across = std::abs(d.y * spoke.x - d.x * spoke.y);
    const double now = platform::Clock::shared().uptime();
    const double since = hover_.confirmOpenTime ? now - *hover_.confirmOpenTime : 1e9;
    const bool pastGrace = since > kConfirmHandGrace;
    // Read before it is overwritten, so the verdict gets both the last move's value and this
    // one's. It is empty until a first move has been measured.
    const std::optional<double> prev = hover_.confirmPrevAlong;
    hover_.confirmPrevAlong = along;
    // The offset is taken from the pill's centre but the projection from the spoke's origin;
    // mixing up the two would shift the result by the spoke's length.
    const InlineConfirm::Verdict verdict = InlineConfirm::verdict(
        d.x, d.y, spoke, ConfigManager::shared().config().appearance.pillSize, projection,
        spokeLength, prev, pastGrace);
    // The trace, at most every 15 ms but always on a commit or a retract.
    if (now - confirmHandLogAt_ > kConfirmHandTraceEvery || verdict.kind != Kind::hover) {
        // The time is noted even when the channel is off, so the limit runs the same either way.
        confirmHandLogAt_ = now;
        if (DebugLog::probeChannels().contains("CONFIRMHAND")) {
            DebugLog::write([&] {
                const std::string prevText = prev ? logText("%.0f", *prev) : std::string("nil");
                return logText(
                    "[CONFIRMHAND] +%.0fms grace=%s along=%.0f prev=%s across=%.0f "
                    "proj=%.0f/%.0f → %s",
                    hover_.confirmOpenTime ? since * 1000 : 0.0, pastGrace ? "over" : "on", along,
                    prevText.c_str(), across, projection, spokeLength,
                    confirmHandVerdictName(verdict));
            });
        }
    }
    // Both endings go through commitConfirmFlank: an index confirms, and no index goes back to the
    // menu.
    switch (verdict.kind) {
        case Kind::commitConfirm:
            ringFiring().commitConfirmFlank(InlineConfirm::confirmIndex);
            return;
        case Kind::retract:
            DebugLog::write("[CONFIRM] pulled back → the menu");
            ringFiring().commitConfirmFlank(std::nullopt);
            return;
        case Kind::hover:
            if (!model()) return;
            const std::optional<int> lit =
                verdict.overConfirm ? std::optional<int>(1) : std::nullopt;
            // Written only when the lit flank changes, since this runs on every pointer move.
            if (model()->confirmFlankHover.peek() != lit) model()->confirmFlankHover = lit;
            return;
    }
}

}  // namespace kestramond
