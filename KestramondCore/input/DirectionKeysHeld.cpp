// The hand of held direction keys and the opening gate.
#include <algorithm>

#include "KestramondCore/input/DirectionKeys.h"

namespace kestramond {

DirectionKeys::PressMeaning DirectionKeys::Hand::press(std::uint16_t key) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return PressMeaning::alreadyHeld;
    keys.push_back(key);
    return PressMeaning::aims;
}

DirectionKeys::LiftMeaning DirectionKeys::Hand::lift(std::uint16_t key) {
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) return LiftMeaning::notInHand;
    keys.erase(it);
    return keys.empty() ? LiftMeaning::fires : LiftMeaning::reaimsAfterGrace;
}

void DirectionKeys::OpenGate::arm(std::int64_t ticket, double at, TriggerStep::Lane lane) {
    // A stale request, or one already settled, must not turn the gate back on.
    if (settled_ >= ticket || armed_ >= ticket) return;
    armed_ = ticket;
    armedAt_ = at;
    lane_ = lane;
    earlyKey_.reset();
}

void DirectionKeys::OpenGate::settle(std::int64_t ticket) {
    settled_ = std::max(settled_, ticket);
}

bool DirectionKeys::OpenGate::isOn(double at) const {
    // A time before the arming (a clock that ran backwards) or a NaN never counts as on.
    return settled_ < armed_ && at >= armedAt_ && at - armedAt_ <= openPendingMax;
}

std::optional<TriggerStep::Lane> DirectionKeys::OpenGate::pendingLane(double at) const {
    if (!isOn(at)) return std::nullopt;
    return lane_;
}

void DirectionKeys::OpenGate::noteEarlyLayerKey(std::uint16_t key, double at) {
    if (isOn(at) && !earlyKey_) earlyKey_ = key;
}

std::optional<std::pair<TriggerStep::Lane, std::uint16_t>> DirectionKeys::OpenGate::earlyLayerKey(
    double at) const {
    if (!isOn(at) || !lane_ || !earlyKey_) return std::nullopt;
    return std::pair{*lane_, *earlyKey_};
}

}  // namespace kestramond
