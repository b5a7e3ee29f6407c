/*
 * Sets or clears the hand's state in small groups, one per concern, so a caller can reset
 * crossings, presses or the compass without disturbing the rest. The methods only store values and
 * fire nothing; later hover, crossing and frame steps act on what they find here. Dropping a
 * folder press is the one reset that also changes state outside this object. Nothing here locks,
 * so calls must stay on the main thread.
 */
#include "Kestramond/hand/RingHand.h"

#include <utility>

#include "Kestramond/triggers/HotkeyManager.h"

#include "Kestramond/hand/GestureState.h"
#include "Kestramond/session/RingPorts.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

RingHand::RingHand(RingSession& session)
    : RingPart(session), pendingSampleTime_(platform::Clock::shared().uptime()) {}

RingHand::~RingHand() = default;

void RingHand::stopFlickKeyWatch() {
    gesture_.flickKeyWatch = false;
}

void RingHand::openGesture(bool byFlick, bool keyStillDown, platform::Point vector) {
    gesture_ = GestureState::opened(byFlick, keyStillDown, vector);
}

void RingHand::resetHoverForShow() {
    suppressReArmIndex_.reset();
    slowTransitPill_.reset();
    awaitingHubReentry_ = false;
    awaitingFreshContactID_.reset();
    hover_.reset();
}

void RingHand::resetCompassFollow() {
    compassHubFollowLastAt_ = 0;
    compassAimFilter_.reset();
}

void RingHand::forgetTearFold() {
    tearFold_.reset();
    tearFoldHand_.reset();
}

void RingHand::setCursorWasOnHub(bool on) {
    cursorWasOnHub_ = on;
}

void RingHand::forgetCrossings() {
    crossingPrev_.reset();
    satCrossingPrev_.reset();
}

void RingHand::resetHoverCost() {
    hoverCalls_ = 0;
    hoverOverBudget_ = 0;
    hoverTotalMs_ = 0;
    hoverWorstMs_ = 0;
}

void RingHand::forgetPresses() {
    dialPress_.reset();
    // The flag lives outside this object, so it is lowered only when this hand really holds a
    // folder press; a dial press leaves it alone.
    if (folderPress_) {
        folderPress_.reset();
        HotkeyManager::folderPressActive = false;
    }
    tearRefusedFolder_.reset();
}

void RingHand::forgetCompassFinish() {
    compassLean_.compassFinish.reset();
}

void RingHand::forgetEarlyArrow() {
    earlyArrowHold_.reset();
    earlyArrowPending_ = false;
    earlyArrowUnseen_ = false;
}

bool RingHand::tradeDisabledSeats(int from, int to) {
    std::set<int>& disabled = picker_.disabledIndices;
    // Both seats disabled, or neither, means the trade changes nothing in the set. With only 2
    // disabled, trading 2 and 5 in either order leaves only 5.
    if (disabled.contains(from) == disabled.contains(to)) return false;
    const int was = disabled.contains(from) ? from : to;
    disabled.erase(was);
    disabled.insert(was == from ? to : from);
    return true;
}

void RingHand::stopTearSpring() {
    tearPress_.tearSpring.reset();
}

void RingHand::noteFlickDrill(double at) {
    picker_.lastFlickDrill = at;
}

void RingHand::setSuppressReDrillID(std::optional<platform::Uuid> id) {
    hover_.suppressReDrillID = id;
}

void RingHand::setDrilledLane(std::optional<GrammarEngine::PickerLane> lane) {
    picker_.drilledLane = lane;
}

void RingHand::setHoverRung(int index) {
    picker_.hoverRung = index;
}

std::optional<RingHand::PendingCursorLean> RingHand::takePendingCursorLean() {
    // The exchange empties the field as it reads it, so a second call before a new lean is stored
    // returns none.
    return std::exchange(pendingCursorLean_, std::nullopt);
}

// The session's own objects reach this object through its port.
HandPort& RingSession::handPort() const {
    return ringHand();
}

}  // namespace kestramond
