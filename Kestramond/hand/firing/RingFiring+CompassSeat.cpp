// A chosen compass seat turned into its effect (a lane switch, the Control Deck, the side
// panel), behind the gate that keeps the compass from switching too early or mid-gesture; and the
// satellite close run's frame step and its hand-over when the whole menu closes.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Seconds since the picker opened during which a seat is refused: 0.10 s after opening is too
// early, 0.20 s passes.
constexpr double kCompassSeatOpeningBeat = 0.15;

}  // namespace

std::string RingFiring::compassSeatText(const RingHand::CompassSeat& seat) {
    using Kind = RingHand::CompassSeat::Kind;
    switch (seat.kind) {
        case Kind::arrangeCompass:
            return "arrangeCompass";
        case Kind::settingsPanel:
            return "settingsPanel";
        case Kind::lane:
            break;
    }
    return "lane(" + std::string(seat.lane.displayName()) + ")";
}

// Looks first for a lane assigned to the pill's id, which counts in whatever lane the session is,
// and only then for a fixture by slot. An index outside the current rows gives no seat.
std::optional<RingHand::CompassSeat> RingFiring::compassSeat(int index) const {
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    if (auto at = ringHand().picker().pillLanes.find(pill.id);
        at != ringHand().picker().pillLanes.end())
        return RingHand::CompassSeat{RingHand::CompassSeat::Kind::lane, at->second};
    // The fixed seats exist on the compass alone, so the same slot in another lane has no effect
    // of this kind.
    if (session().lane() != TriggerStep::Lane::compass) return std::nullopt;
    const std::optional<RingHand::CompassFixture> fixture =
        RingHand::compassFixture(pill.slot, ConfigManager::shared().config());
    if (!fixture) return std::nullopt;
    // A fixture's lane is left at its default and means nothing; read `kind` before `lane`.
    return RingHand::CompassSeat{*fixture == RingHand::CompassFixture::arrange
                                     ? RingHand::CompassSeat::Kind::arrangeCompass
                                     : RingHand::CompassSeat::Kind::settingsPanel,
                                 {}};
}

// Each condition can refuse alone: another lane, an open folder, an open bloom, a hand that still
// has to return to the hub, a refused lean, a gliding pointer, or a ring that has only just
// opened.
bool RingFiring::compassMaySwitch() const {
    if (session().lane() != TriggerStep::Lane::compass || !ringFolders().submenuPath().empty())
        return false;
    if (model() && model()->satelliteParent.peek()) return false;
    if (ringHand().awaitingHubReentry() || ringHand().compassLean().compassRefusal ||
        ringPointer().isRecenterGliding())
        return false;
    return platform::Clock::shared().uptime() - ringHand().picker().openedAt >
           kCompassSeatOpeningBeat;
}

// The gate stands before the switch, so it covers the three kinds alike, and a refusal changes
// nothing but the log. `index` and `t` matter only to the swaps, which lean from that seat by that
// amount.
void RingFiring::commitCompassSeat(const RingHand::CompassSeat& seat, int index, double t) {
    if (!compassMaySwitch()) {
        DebugLog::write("[COMPASS] seat " + compassSeatText(seat) + " refused (compassMaySwitch)");
        return;
    }
    switch (seat.kind) {
        case RingHand::CompassSeat::Kind::arrangeCompass:
            DebugLog::write("[COMPASS] seat → Control Deck");
            // Set before the lane changes, so the request is already in place when the main lane
            // comes up.
            session().setControlDeckPending(true);
            ringHand().switchToLane(GrammarEngine::PickerLane::main, RingHand::SwapLean{index, t});
            return;
        case RingHand::CompassSeat::Kind::settingsPanel: {
            // Read before the ring is dismissed, so the toggle below acts on the panel as it was
            // when the seat was chosen.
            const bool shown = sidePanelShowing();
            DebugLog::write(std::string("[COMPASS] seat → side panel ") +
                            (shown ? "(close)" : "(open)"));
            session().dismiss(true, "compass-settings-seat");
            showSidePanel(!shown);
            return;
        }
        case RingHand::CompassSeat::Kind::lane:
            // A seat disabled in the current root gets its own refusal instead of a lane switch.
            if (ringComposition().currentRootDisabled().contains(index)) {
                ringHand().refuseFadedPortal(seat.lane, index);
                return;
            }
            ringHand().switchToLane(seat.lane, RingHand::SwapLean{index, t});
            return;
    }
}

}  // namespace kestramond
