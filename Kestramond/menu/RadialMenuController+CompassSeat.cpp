// A chosen compass seat turned into its effect (a lane switch, the Control Deck, the side
// panel), behind the gate that keeps the compass from switching too early or mid-gesture; and the
// satellite close run's frame step and its hand-over when the whole menu closes.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeed.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Seconds after opening during which a seat is refused.
constexpr double kCompassSeatOpeningBeat = 0.15;

}  // namespace

std::string RadialMenuController::compassSeatText(const CompassSeat& seat) {
    using Kind = CompassSeat::Kind;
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

// The lane recorded for a pill wins over its slot. Only in the compass lane does a pill with no
// recorded lane get tried as a fixture, the arrange seat or the settings panel; an index out of
// range or a slot without a fixture gives none.
std::optional<RadialMenuController::CompassSeat> RadialMenuController::compassSeat(
    int index) const {
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    if (auto at = picker.pillLanes.find(pill.id); at != picker.pillLanes.end())
        return CompassSeat{CompassSeat::Kind::lane, at->second};
    if (lane != TriggerStep::Lane::compass) return std::nullopt;
    const std::optional<CompassFixture> fixture =
        compassFixture(pill.slot, ConfigManager::shared().config());
    if (!fixture) return std::nullopt;
    return CompassSeat{*fixture == CompassFixture::arrange ? CompassSeat::Kind::arrangeCompass
                                                           : CompassSeat::Kind::settingsPanel,
                       {}};
}

bool RadialMenuController::compassMaySwitch() const {
    if (lane != TriggerStep::Lane::compass || !submenuPath.empty()) return false;
    if (model && model->satelliteParent.peek()) return false;
    if (awaitingHubReentry || compassLean.compassRefusal || isRecenterGliding) return false;
    // Strictly more than the beat: opened at 100.00, a pick at 100.10 is refused and one at 100.20
    // passes.
    return platform::Clock::shared().uptime() - picker.openedAt > kCompassSeatOpeningBeat;
}

// The gate stands before every kind of seat, the side panel's included.
void RadialMenuController::commitCompassSeat(const CompassSeat& seat, int index, double t) {
    if (!compassMaySwitch()) {
        DebugLog::write("[COMPASS] seat " + compassSeatText(seat) + " refused (compassMaySwitch)");
        return;
    }
    switch (seat.kind) {
        case CompassSeat::Kind::arrangeCompass:
            DebugLog::write("[COMPASS] seat → Control Deck");
            // Raised before the switch, so it is already set while the main lane comes in.
            controlDeckPending = true;
            switchToLane(GrammarEngine::PickerLane::main, SwapLean{index, t});
            return;
        case CompassSeat::Kind::settingsPanel: {
            SidePanelController& side = SidePanelController::shared();
            // Read before the menu is dismissed, so the choice between hiding and showing rests on
            // what the user saw when picking.
            const bool shown = side.window() && side.window()->isVisible();
            DebugLog::write(std::string("[COMPASS] seat → side panel ") +
                            (shown ? "(close)" : "(open)"));
            dismiss(true, "compass-settings-seat");
            if (shown)
                side.hide();
            else
                side.show();
            return;
        }
        case CompassSeat::Kind::lane:
            // A faded seat still answers, with a refusal in place of the switch.
            if (currentRootDisabled().contains(index)) {
                refuseFadedPortal(seat.lane, index);
                return;
            }
            switchToLane(seat.lane, SwapLean{index, t});
            return;
    }
}

void RadialMenuController::stepSatClose(double now) {
    if (!satClose.run) return;
    // The first frame has nothing to measure from, so it only stamps the time.
    if (!(satClose.run->lastTick > 0)) {
        satClose.run->lastTick = now;
        return;
    }
    // The first measured step is held to 1/120 s and later ones to 0.05 s, so a stalled frame
    // cannot skip the motion: a gap of 0.2 s advances 0.05. A clock that steps back gives 0. The
    // speed factor is applied after the cap.
    const double cap = satClose.run->stepped ? 0.05 : 1.0 / 120;
    const double dt = std::clamp(now - satClose.run->lastTick, 0.0, cap);
    const double speed = AnimSpeed::factor();
    advanceSatClose(dt * speed);
    // The step may have finished and cleared the run, so it is tested again before the stamp.
    if (!satClose.run) return;
    satClose.run->lastTick = now;
    satClose.run->stepped = true;
}

// Only a folder's close is turned over; a run already riding the menu is left alone, so a second
// call changes nothing. The spring restarts at rest from the progress on show, so the picture does
// not jump, and a value below zero starts at 0.
void RadialMenuController::satCloseRidesTheMenu() {
    if (!satClose.run || satClose.run->kind != SatCloseRun::Kind::folder) return;
    satClose.run->kind = SatCloseRun::Kind::menu;
    satClose.run->spring = {};
    satClose.run->spring.value = model ? std::max(0.0, model->satCloseT.peek()) : 0.0;
    satClose.run->spring.velocity = 0;
}

}  // namespace kestramond
