/*
 * Decides where a key event goes, and which keys a menu's layers may use. A situation describes
 * the event and a snapshot holds the live key lists; the functions keep no state besides two
 * constant sets built on first use. Direction keys are matched by raw code, while layer keys are
 * matched after keypad translation, so layer lists must hold the translated codes.
 */
#include "KestramondCore/input/RingKeys.h"

#include <algorithm>

namespace kestramond {

namespace {

// Wrapping the code in an optional means an empty entry never matches.
bool keyed(const RingKeys::LayerKeys& keys, std::uint16_t keyCode) {
    return std::find(keys.begin(), keys.end(), std::optional<std::uint16_t>(keyCode)) != keys.end();
}

}  // namespace

const RingKeys::KeySet& RingKeys::closeKeys() {
    // Never deleted, so the returned reference stays valid even while other statics are destroyed
    // at exit.
    static const auto* keys = new KeySet{53, 51};
    return *keys;
}

const RingKeys::KeySet& RingKeys::fixedReserved() {
    static const auto* keys = [] {
        auto* k = new KeySet(closeKeys());
        k->insert({123, 124, 125, 126, 44, 105, 107, 113, 106, 64, 79, 80, 90});
        return k;
    }();
    return *keys;
}

RingKeys::Owner RingKeys::owner(const Situation& s, const Snapshot& snapshot) {
    if (s.ourFieldHasKeys || s.editorOverRing) return Owner::app();

    // Direction keys are judged on the raw code and before layer keys.
    if (snapshot.liveDirectionKeys.contains(s.keyCode)) {
        // Hyper lifts the chord, so Command with hyper still steers, while Command alone falls
        // through to the opening-key test below.
        if (!s.held.directionChord()) {
            if (s.ringHasKeys) return Owner::ring(Kind::direction);
            if (s.pendingLane) return Owner::ringOnItsWay(Kind::direction);
            return Owner::app();
        }
        // Command or Control without hyper: only the key that opened the menu steers it.
        if (s.ringHasKeys && s.heldIsTheOpenMenusKey) return Owner::ring(Kind::direction);
        return Owner::app();
    }

    // Unlike a direction key, a layer key is given up for any modifier but fn, hyper included.
    if (s.held.blocksLayerKey()) return Owner::app();
    if (s.triggerKeys.contains(s.keyCode)) return Owner::app();

    // Keypad 83 is looked up as 18, so either key reaches the same layer.
    const std::uint16_t key = canonical(s.keyCode, true);
    static const LayerKeys kNone;
    const LayerKeys* pending = &kNone;
    // A lane without an entry leaves the empty list in place, so no key matches it.
    if (s.pendingLane) {
        auto it = snapshot.laneLayerKeys.find(*s.pendingLane);
        if (it != snapshot.laneLayerKeys.end()) pending = &it->second;
    }
    if (s.ringHasKeys) {
        // While a ring is open, the pending lane's keys go to that ring too, not to the one on its
        // way.
        if (keyed(snapshot.openLayerKeys, key) || keyed(*pending, key))
            return Owner::ring(Kind::layer);
        return Owner::app();
    }
    if (keyed(*pending, key)) return Owner::ringOnItsWay(Kind::layer);
    return Owner::app();
}

// Looks only at the direction set: any other code counts as a layer key, even if no layer uses it.
RingKeys::Kind RingKeys::kind(std::uint16_t keyCode, const Snapshot& snapshot) {
    return snapshot.liveDirectionKeys.contains(keyCode) ? Kind::direction : Kind::layer;
}

std::uint16_t RingKeys::canonical(std::uint16_t keyCode, bool keypadCountsAsDigit) {
    if (!keypadCountsAsDigit) return keyCode;
    if (keyCode == keypadEnter.first) return keypadEnter.second;
    for (const auto& [pad, digit] : keypadDigits)
        if (pad == keyCode) return digit;
    return keyCode;
}

bool RingKeys::closesRing(std::uint16_t keyCode, bool menuOpen, bool ourFieldHasKeys,
                          bool editorOverRing) {
    return closeKeys().contains(keyCode) && menuOpen && !ourFieldHasKeys && !editorOverRing;
}

RingKeys::KeySet RingKeys::reserved(const KeySet& liveDirections, const KeySet& navStepKeys,
                                    const KeySet& bareTriggerKeys) {
    KeySet out = fixedReserved();
    out.insert(liveDirections.begin(), liveDirections.end());
    out.insert(navStepKeys.begin(), navStepKeys.end());
    out.insert(bareTriggerKeys.begin(), bareTriggerKeys.end());
    return out;
}

RingKeys::LayerKeys RingKeys::usableLayerKeys(const LayerKeys& keys, const KeySet& reserved) {
    LayerKeys out = keys;
    for (auto& k : out)
        if (k && reserved.contains(*k)) k.reset();
    return out;
}

RingKeys::LayerKeys RingKeys::union_(const std::vector<LayerKeys>& lists) {
    LayerKeys out;
    // Searching the output keeps first-seen order: {18, empty, 19} and {19, 20} give {18, 19, 20}.
    for (const auto& list : lists)
        for (const auto& k : list)
            if (k && !keyed(out, *k)) out.push_back(k);
    return out;
}

std::optional<int> RingKeys::layerIndex(std::uint16_t keyCode, const LayerKeys& keys) {
    const std::uint16_t key = canonical(keyCode, true);
    // Duplicates resolve to the lowest index; empty entries are passed over but still count as
    // positions.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return static_cast<int>(i);
    return std::nullopt;
}

RingKeys::Recordable RingKeys::recordable(std::uint16_t keyCode, const Held& held,
                                          const KeySet& reserved, bool keypadCountsAsDigit) {
    if (held.blocksLayerKey()) return Recordable::chord();
    // Tested before and after translation, because either code may be the reserved one: with 18
    // reserved, keypad 83 passes here but is refused once it becomes 18.
    if (reserved.contains(keyCode)) return Recordable::reserved();
    const std::uint16_t key = canonical(keyCode, keypadCountsAsDigit);
    if (reserved.contains(key)) return Recordable::reserved();
    return Recordable::ok(key);
}

}  // namespace kestramond
