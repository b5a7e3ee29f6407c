/*
 * Keeps an undo record for one trial change of the modifier bindings. The process holds one state:
 * the bindings found at the start and the bindings last written. A choice saves through the
 * configuration and remembers what it wrote; a revert compares that with the current configuration
 * before putting the old bindings back.
 */
#include "Kestramond/tours/KeyChoiceTrial.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct KeyChoiceTrialState {
    std::optional<KeyChoiceTrial::Bindings> before;
    std::optional<KeyChoiceTrial::Bindings> mine;
};

KeyChoiceTrialState& keyChoiceTrialState() {
    static KeyChoiceTrialState* state = [] {
        auto* made = new KeyChoiceTrialState;  // kept for the life of the process
        // A reset empties the state in place, so references to it stay valid.
        platform::ResetHooks::add("KeyChoiceTrial", [made] { *made = {}; });
        return made;
    }();
    return *state;
}

void keyChoiceTrialSave(const KeyChoiceTrial::Bindings& bindings) {
    // Saving takes a whole configuration, so the other fields are carried over from the current
    // one.
    RadialConfig copy = ConfigManager::shared().config();
    copy.modifierMenus = bindings;
    ConfigManager::shared().save(std::move(copy));
}

}  // namespace

const std::optional<KeyChoiceTrial::Bindings>& KeyChoiceTrial::before() {
    return keyChoiceTrialState().before;
}

const std::optional<KeyChoiceTrial::Bindings>& KeyChoiceTrial::mine() {
    return keyChoiceTrialState().mine;
}

void KeyChoiceTrial::start() {
    keyChoiceTrialState() = {ConfigManager::shared().config().modifierMenus, std::nullopt};
}

void KeyChoiceTrial::clear() { keyChoiceTrialState() = {}; }

void KeyChoiceTrial::choose(const std::string& key, const std::string& lane) {
    KeyChoiceTrialState& state = keyChoiceTrialState();
    const Bindings current = ConfigManager::shared().config().modifierMenus;
    // With A found, choosing B and then C keeps A as the way back. If something else wrote X after
    // B, the trial restarts with X. `start` assigns into the object `state` refers to, so `before`
    // is fresh here.
    if (!state.before || (state.mine && *state.mine != current)) start();
    const Bindings next = ModifierTrigger::opening(lane, key, current);
    keyChoiceTrialSave(next);
    state.mine = next;
}

void KeyChoiceTrial::revert() {
    KeyChoiceTrialState& state = keyChoiceTrialState();
    const Bindings current = ConfigManager::shared().config().modifierMenus;
    if (state.before && state.mine && *state.mine == current && *state.before != current) {
        keyChoiceTrialSave(*state.before);
        DebugLog::write(
            "[ONBOARDING] key choice not kept — bindings restored as the step found them");
    }
    // Runs even when nothing was restored, so a second revert finds no trial and does nothing.
    clear();
}

}  // namespace kestramond
