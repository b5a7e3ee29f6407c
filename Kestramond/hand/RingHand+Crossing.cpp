// Crossings of the commit arc: a pill fires (or arms) when the pointer runs outward through a
// circle drawn just outside its ring. One pass per move for the ring the hand is on; the root
// ring's preparation with the first look of a flick-opened ring; what a crossed root pill or
// petal does; the hand's outward test; and the crossing probe's line.

#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/FlickSession.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/RadialDirection.h"
#include "KestramondCore/input/Separation.h"

namespace kestramond {

namespace {

// Separates two probe labels and nothing more: a crossing whose last hover step was below 3 is
// logged as a tremor but fires all the same.
constexpr double kCrossingTremorStep = 3;

// "step 12° · hand 8° · limit 50°", or with "–" where a part has no direction.
std::string crossingNote(platform::Point prev, platform::Point at,
                         std::optional<platform::Point> hand) {
    std::string note = "step –";
    // Two samples that give no angle leave the dash in place.
    if (const std::optional<double> step = GrammarEngine::crossingAngleDeg(prev, at))
        note = logText("step %.0f°", *step);
    note += " · ";
    if (hand) {
        // The alignment is turned back into an angle with acos. Rounding can carry it slightly
        // past 1, and acos would then give NaN, hence the clamp.
        const double alignment =
            RadialDirection::alignment(hand->x, hand->y, std::atan2(at.y, at.x));
        note += logText("hand %.0f°", std::acos(std::clamp(alignment, -1.0, 1.0)) * 180 / M_PI);
    } else {
        note += "hand –";
    }
    return note + logText(" · limit %.0f°", RadialDirection::outwardMaxAngleDeg);
}

std::string crossingIndex(std::optional<int> index) {
    return index ? std::to_string(*index) : std::string("nil");
}

}  // namespace

// Compares the previous offset with the present one and commits when the hand has run out through
// the arc. prev belongs to the caller and is the pass's memory between moves, so it must always be
// the same variable for the same ring. Returns true only once commit has been called.
bool RingHand::crossingPass(std::optional<platform::Point>& prev, platform::Point at, double arcR,
                            bool firstLook, std::optional<platform::Point> handDir, bool graced,
                            std::string_view tag, const std::function<std::optional<int>()>& hit,
                            const std::function<void(int)>& commit) {
    // While a tether is held or the session has committed the previous offset stays frozen.
    if (!GrammarEngine::CommitStyle::crossingDetects(sessionCommitStyle()) ||
        stickyFlickSelection_ || ringFiring().sessionCommitted())
        return false;
    const double d2 = at.x * at.x + at.y * at.y;
    const double a2 = arcR * arcR;
    // A point exactly on the arc counts as inside, so one passage is never counted twice. With an
    // arc of 100, a move from 95 to 104 crosses, since 9025 <= 10000 < 10816; 95 to 100 does not,
    // but 100 to 104 then does.
    const bool crossed = prev && prev->x * prev->x + prev->y * prev->y <= a2 && a2 < d2;
    const bool outward = crossed && GrammarEngine::crossingIsOutward(*prev, at, handDir);
    // Only logged. Such a move fails the test below because outward is false.
    if (!firstLook && crossed && !outward) {
        DebugLog::write([&] {
            return "[CROSSING] " + std::string(tag) +
                   " through the line SIDEWAYS — not a trigger (" +
                   crossingNote(*prev, at, handDir) + ")";
        });
    }
    // Both sides are squared, so 0.81 stands for nine tenths of the radius: with an arc of 100 the
    // probe speaks from 90 outward.
    if (d2 >= 0.81 * a2) crossProbe("near", tag, d2, arcR);
    const std::optional<platform::Point> before = prev;
    // Stored before the remaining tests, so a crossing refused below is used up: the hand must
    // come back inside the arc and go out again. The old value is kept for the log line.
    prev = at;
    // A first look stands in for a measured crossing, since there may be no earlier offset to
    // compare with. Neither counts unless graced is true.
    if (!((firstLook || outward) && graced)) return false;
    // Asked only once a crossing counts, so ordinary moves do not pay for this search.
    const std::optional<int> index = hit();
    if (!index) {
        DebugLog::write([&] {
            return "[CROSSING] " + std::string(tag) + " outward through arc in a GAP — inert (L18)";
        });
        return false;
    }
    // Here the tag is more than log text: one that does not begin with "root" marks the ring as a
    // satellite. A root caller must keep that prefix.
    if (hoverCardHoldsCrossing(!tag.starts_with("root"), *index)) {
        DebugLog::write([&] {
            return "[CROSSING] " + std::string(tag) + " outward at " + std::to_string(*index) +
                   " — it turns into a preview: no fire (click it or press Return)";
        });
        return false;
    }
    crossProbe(hoverEntry_.probeHoverStep < kCrossingTremorStep ? "FIRE-ON-TREMOR" : "fire", tag,
               d2, arcR);
    DebugLog::write([&] {
        return "[CROSSING] " + std::string(tag) + " outward at " + std::to_string(*index) +
               logText(" r=%.0f arc=%.0f ", std::sqrt(d2), arcR) +
               (before ? crossingNote(*before, at, handDir) : std::string("no step")) +
               (firstLook ? " — FIRST LOOK of a swipe-opened menu" : "");
    });
    commit(*index);
    return true;
}

// Works out the root ring's arc as it stands now, settles the first look if one is due, then runs
// the shared pass. It uses the panel and the model without checking, so both must exist when it is
// called.
bool RingHand::rootCrossingStep(platform::Point p) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const platform::Rect frame = panel()->frame();
    // Offset from the middle of the panel, with y up; wedgeHit turns it over for the grammar.
    const platform::Point hand{p.x - frame.midX(), p.y - frame.midY()};
    // At least one, so the geometry never works with a count of zero. The index this allows on an
    // empty ring is rejected in handHit.
    const int count = std::max(1, static_cast<int>(model()->slices.peek().size()));
    const double orbit = KestramondContent::dynamicOrbit(
        look.orbitRadius * model()->orbitScale.peek(), look.pillSize, count);
    const double hitR = look.pillSize / 2 + 6;
    // The arc lies 14 beyond the pills' outer edge. With an orbit of 120 and a pill size of 48,
    // the edge is at 144, hitR is 30 and the arc is at 158.
    const double arcR = orbit + hitR + 8;
    const double hubR2 = (look.hubSize / 2) * (look.hubSize / 2);
    const bool pair = model()->pairLayout.peek();
    // The grammar's root geometry runs with y down.
    const auto wedgeHit = [&](platform::Point v) -> std::optional<int> {
        const std::optional<int> hit = GrammarEngine::rootWedgeHit(
            v.x, -v.y, count, pair, hubR2, orbit, hitR, std::numeric_limits<double>::max(), true, 4,
            RingMetrics::fixedSlotTable);
        const std::set<int> disabled = ringComposition().currentRootDisabled();
        if (disabled.empty()) return hit;
        const std::vector<int> seats(disabled.begin(), disabled.end());
        return GrammarEngine::hitRespectingDisabled(hit, seats);
    };
    std::optional<int> handPill, swipePill;
    // Copied because the flag is cleared further down, while the value is still needed.
    const bool firstLook = gesture_.flickFirstLook;
    if (firstLook) {
        handPill = wedgeHit(hand);
        const platform::Point flick = gesture_.flickVector;
        // The floor keeps a zero swipe from dividing by zero; its point then falls on the hub.
        const double length = std::max(std::hypot(flick.x, flick.y), 0.001);
        // Puts the swipe's direction out on the orbit, to find the pill it was aimed at. A flick
        // of (30, 40) has length 50, so an orbit of 120 gives (72, 96).
        swipePill = wedgeHit({orbit * flick.x / length, orbit * flick.y / length});
    }
    const bool verdict =
        FlickSession::firstLookIsACrossing(session().sessionOpen().byFlick(), firstLook, hand, arcR,
                                           gesture_.flickVector, handPill, swipePill);
    if (firstLook) {
        // Used up by the first pass whatever the verdict, and even while a return to the hub is
        // awaited, so no later move is judged as a first look.
        gesture_.flickFirstLook = false;
        DebugLog::write([&] {
            const std::string outcome =
                verdict ? std::string("ALREADY PAST THE LINE: that was the crossing")
                        : "no verdict (hand's pill " + crossingIndex(handPill) + ", swipe's pill " +
                              crossingIndex(swipePill) + ") — the ordinary detectors carry on";
            return logText(
                "[FLICKSESSION] first look — hand %.0f pt from the hub (line %.0f), "
                "swipe heading (%.0f,%.0f) → %s",
                std::hypot(hand.x, hand.y), arcR, gesture_.flickVector.x, gesture_.flickVector.y,
                outcome.c_str());
        });
    }
    // Until the hand has been back at the hub nothing may fire. crossingPrev_ is not updated
    // meanwhile, as the pass that writes it is skipped.
    if (awaitingHubReentry_) return false;
    const auto handHit = [&]() -> std::optional<int> {
        const std::optional<int> hit = wedgeHit(hand);
        // The wedge was found from the model's slice count, but commitByCrossing indexes the
        // visible slices, so the index is checked against that list too.
        if (!hit || *hit >= static_cast<int>(ringComposition().visibleSlices().size()))
            return std::nullopt;
        return hit;
    };
    // The closures hold one reference each, so passing them allocates nothing.
    return crossingPass(
        crossingPrev_, hand, arcR, verdict, ringPointer().currentCursorDirection(), true,
        "root wedge", [&handHit] { return handHit(); },
        [this](int index) { commitByCrossing(index); });
}

// Sends the crossed pill to the action its kind calls for. The list is a local copy, so the
// reference into it holds even if an action changes the ring.
void RingHand::commitByCrossing(int i) {
    const std::vector<SliceConfig> pills = ringComposition().visibleSlices();
    if (i < 0 || i >= static_cast<int>(pills.size())) return;
    const SliceConfig& pill = pills[static_cast<std::size_t>(i)];
    // This one pill stays blocked while its id is the one awaited; the others can still be
    // crossed.
    if (awaitingFreshContactID_ && *awaitingFreshContactID_ == pill.id) {
        DebugLog::write("[CROSSING] refused — pill " + std::to_string(i) +
                        " waits for a fresh touch after the pen");
        return;
    }
    // Comes before the switch, so a crossing absorbed here starts no action at all.
    if (editModePort().addSeatRevealAbsorbs(i)) return;
    switch (ringFiring().activationKind(pill)) {
        case GrammarEngine::ActivationKind::leaf:
            flickLeafCommit(i, true);
            break;
        case GrammarEngine::ActivationKind::folder:
            drillFolder(pill, "crossing");
            break;
        case GrammarEngine::ActivationKind::confirm:
            // An ignored crossing is not kept for later: the pass has already stored the new
            // offset, so the hand must go in and cross again.
            if (ringFolders().stillMomentum(Separation::Act::crossingCommit))
                DebugLog::write("[CROSSING] confirm push inside drill grace — ignored");
            else
                ringFiring().tryPushConfirmSubmenu(pill, "CROSSING");
            break;
        case GrammarEngine::ActivationKind::cancelConfirm:
            DebugLog::write("[CROSSING] Cancel crossed → abort");
            // The echo names seat i, so it is asked for before the session is dismissed.
            ringCues().fired(RingCues::EchoKind::cancel, RingCues::EchoAt{i, false}, false);
            session().dismiss(true, "unspecified");
            break;
        case GrammarEngine::ActivationKind::addSeat:
            editModePort().offerToFillSeat(i, ArrangeSurface::root);
            break;
    }
}

// The index is checked against the shown petals but then used on the resolved list, so
// altResolvedPetals has to keep their number and order.
void RingHand::satelliteCrossingCommit(int index) {
    if (!model()) return;
    const std::vector<SliceConfig>& shown = model()->satelliteSlices.peek();
    if (index < 0 || index >= static_cast<int>(shown.size())) return;
    const SliceConfig petal =
        ringFolders().altResolvedPetals(shown, false)[static_cast<std::size_t>(index)];
    // A leaf goes through the grammar (armed or fired); anything else acts as a click would.
    if (ringFiring().activationKind(petal) == GrammarEngine::ActivationKind::leaf)
        commitLeafByGesture(ArrangeSurface::satellite, index, true, false, false);
    else
        ringFiring().satelliteClicked(index, false);
}

// The angle belongs to a frame with y down while the hand's direction runs y up, hence the minus
// sign: a hand going straight up, (0, 1), is compared as (0, -1), which lies at -90°. With no
// direction known the answer is true, so a missing reading holds nothing back.
bool RingHand::handGoesOut(double frameAngle) const {
    const std::optional<platform::Point> hand = ringPointer().currentCursorDirection();
    if (!hand) return true;
    return RadialDirection::isOutward(RadialDirection::alignment(hand->x, -hand->y, frameAngle));
}

// Takes the squared distance, as crossingPass has it, and draws the root only for the log line.
// The channel is checked first, so with the probe off neither the pointer nor the finger lock is
// touched.
void RingHand::crossProbe(std::string_view event, std::string_view tag, double r2, double arcR) {
    if (!DebugLog::probeChannels().contains("CROSS")) return;
    DebugLog::write([&] {
        const platform::Point pointer = ringPointer().freshCursorNS();
        int fingers = 0;
        {
            std::lock_guard guard(TouchMonitor::lock);
            fingers = TouchMonitor::fingersDown.load();
        }
        // A string_view need not end in a null, so event and tag are printed with their lengths
        // given.
        return logText(
            "[CROSS-PROBE] %.*s %.*s r=%.0f arc=%.0f src=%s step=%.1f hand=(%.0f,%.0f) "
            "fingers=%d",
            static_cast<int>(event.size()), event.data(), static_cast<int>(tag.size()), tag.data(),
            std::sqrt(r2), arcR, probeHoverSource_.c_str(), hoverEntry_.probeHoverStep, pointer.x,
            pointer.y, fingers);
    });
}

}  // namespace kestramond
