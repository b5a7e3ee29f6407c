// The keys the open ring keeps: every ring key the trigger engine hands over is routed to the
// direction keys, the layer keys, the compass lane or arrange mode's layer steps; an early key
// whose ring never landed goes back to the front app, key-down and key-up alike.

#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/layout/LayerJump.h"
#include "Platform/foundation/Text.h"
#include "Platform/input/EventPost.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// The key goes to the app as if typed, marked as ours so our own tap lets it pass.
void ringKeysHandBack(const DirectionKeys::KeyEvent& key, bool down) {
    // The event can fail to be made; then nothing is posted and the key is lost without a log line
    // of its own.
    auto event = platform::EventPost::keyboardEvent(key.keyCode, down);
    if (!event) return;
    event->flags = key.flags;
    event->sourceUserData = HotkeyManager::kOwnEventMarker;
    platform::EventPost::post(*event, platform::EventPost::Location::hid);
}

const char* ringKeysFlag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// The order of the checks matters: first a release owed to the front app, then a ring that is not
// showing, then layer keys, the compass lane, plain navigation and last arrange mode. Each branch
// returns, so one key event has one taker.
void RingHand::ringKeyFromTap(const DirectionKeys::KeyEvent& key) {
    const bool layer = key.kind == RingKeys::Kind::layer;
    const std::string tag = layer ? "[LAYER]" : "[DIRKEY]";
    const std::string edge = key.down ? "down" : "up";
    const std::string code = std::to_string(key.keyCode);
    // erase gives 1 only when this key's press went to the app, so the release follows it there.
    // It has to come before the visibility check: a ring may have appeared between press and
    // release, and the app would be left with a key that never came up.
    if (!key.down && dirKeys_.handedBackKeys.erase(key.keyCode) > 0) {
        ringKeysHandBack(key, false);
        DebugLog::write(tag + " up " + code + " handed back to the app");
        return;
    }
    if (!session().isVisible() || !model()) {
        if (key.early && key.down) {
            // Remembering the key code is what lets the branch above send the matching release,
            // whether or not that release is marked early.
            dirKeys_.handedBackKeys.insert(key.keyCode);
            ringKeysHandBack(key, true);
            DebugLog::write(tag + " early down " + code +
                            " handed back to the app — the open never landed");
        } else {
            DebugLog::write(
                tag + " " + edge + " " + code + " dropped — no ring showing yet (visible=" +
                ringKeysFlag(session().isVisible()) + ", early=" + ringKeysFlag(key.early) + ")");
        }
        forgetDirectionKeys();
        return;
    }
    if (key.early) {
        // Both times are uptimes in seconds, so a key stamped at 12.300 and played at 12.342 logs
        // a wait of 42 ms.
        char line[160];
        std::snprintf(line, sizeof line, "%s early %s %d played into the ring — waited %.0f ms",
                      tag.c_str(), edge.c_str(), int(key.keyCode),
                      (platform::Clock::shared().uptime() - key.at) * 1000);
        DebugLog::write(line);
    }
    // Layer keys are taken ahead of the lane check, so they switch layers in the compass lane too.
    if (layer) {
        layerKeyFromTap(key);
        return;
    }
    if (session().lane() == TriggerStep::Lane::compass) {
        // A compass jump is complete on the press; the release has nothing to end.
        if (!key.down) return;
        if (auto dirDeg = compassDirDegrees(key.keyCode))
            ringFolders().compassLaneJump(key.keyCode, *dirDeg, "NAV");
        return;
    }
    // Plain navigation needs both edges, while arrange mode below acts on the press alone.
    if (!model()->editArrangeMode.peek()) {
        if (key.down)
            directionKeyDown(key.keyCode);
        else
            directionKeyUp(key.keyCode);
        return;
    }
    if (!key.down) return;
    const RadialConfig& config = ConfigManager::shared().config();
    // The direction is worked out from the current config on each press, so changed key settings
    // apply to the next key.
    const auto dir = DirectionKeys::dir(key.keyCode, DirectionKeys::clusters(config.directionKeys),
                                        DirectionKeys::Layout(config.directionKeyMap));
    if (!dir) return;
    // Left steps one layer back and right one forward; any other direction does nothing here.
    if (*dir == DirectionKeys::Dir::left) arrangeModePort().arrangeStepLayer(-1);
    if (*dir == DirectionKeys::Dir::right) arrangeModePort().arrangeStepLayer(1);
}

// Handles the press of a layer key in three ways: a key with no layer is refused with a caption,
// arrange mode switches by layer id, and the plain ring goes by index.
void RingHand::layerKeyFromTap(const DirectionKeys::KeyEvent& key) {
    if (!key.down) return;
    // The index counts from zero, while the log and the arrange reason count from one: index 2
    // reads as "key 3".
    const auto index = RingKeys::layerIndex(key.keyCode, ringFolders().layerChange().openRingKeys);
    if (!index) {
        const auto name = KeyCodeMap::keyName(key.keyCode);
        const std::string shown =
            name ? platform::text::uppercased(*name) : std::to_string(key.keyCode);
        ringFolders().refuseLayerKey("no layer on key " + shown + " (this ring has " +
                                         std::to_string(session().effectiveLayers().size()) +
                                         " layers)",
                                     "No layer " + shown);
        return;
    }
    if (model() && model()->editArrangeMode.peek()) {
        arrangeModePort().arrangeSwitchLayer(
            session().effectiveLayers()[static_cast<std::size_t>(*index)].id,
            "key " + std::to_string(*index + 1), true);
        return;
    }
    if (*index != session().currentLayer()) {
        // A key pressed before the ring landed is passed on as a landing, not as a key press in
        // the open ring.
        ringFolders().goToLayer(*index, key.early ? LayerCause::landing : LayerCause::key);
        return;
    }
    // The layer is already current, so nothing switches; the caption is shown again as the answer
    // to the key.
    ringFolders().lingerLayerCaption(std::nullopt, true);
    DebugLog::write("[LAYER] key " + std::to_string(*index + 1) + " — already showing");
}

}  // namespace kestramond
