/*
 * Turns raw fn values from the HID keyboards into down and up edges for one handler. start stores
 * the handler, checks or requests listen access and opens a reader that feeds value, which passes
 * on changes and drops repeats. stop closes the reader and forgets the held state.
 */
#include "Kestramond/triggers/KeyboardWitness.h"

#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Platform/input/HidKeyboards.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

KeyboardWitness& KeyboardWitness::shared() {
    static KeyboardWitness& witness = []() -> KeyboardWitness& {
        auto* made = new KeyboardWitness;
        // Tests: each case starts with the witness off and no handler.
        platform::ResetHooks::add("KeyboardWitness", [made] {
            made->on_ = false;
            made->deviceDown_ = false;
            made->onEdge_ = nullptr;
        });
        return *made;
    }();
    return witness;
}

void KeyboardWitness::start(std::function<void(bool)> onEdge) {
    // Stored before the on_ check, so a second start swaps the handler without reopening the
    // keyboards. After a refusal on_ stays false, and the next start tries again.
    onEdge_ = std::move(onEdge);
    if (on_) return;
    auto& keyboards = platform::HidKeyboards::shared();
    if (!keyboards.listenAccess() && !keyboards.requestListenAccess()) {
        DebugLog::write("[FNWITNESS] off — Input Monitoring not granted");
        return;
    }
    const int code = keyboards.openFnReader([this](std::int64_t v) { value(v); });
    if (code != 0) {
        DebugLog::write("[FNWITNESS] off — the keyboards could not be opened (" +
                        std::to_string(code) + ")");
        return;
    }
    on_ = true;
    DebugLog::write("[FNWITNESS] on — fn read from the keyboard too");
}

void KeyboardWitness::stop() {
    if (!on_) return;
    platform::HidKeyboards::shared().closeFnReader();
    on_ = false;
    deviceDown_ = false;
    DebugLog::write("[FNWITNESS] off — no menu key is fn");
}

void KeyboardWitness::value(std::int64_t value) {
    // Any non-zero value is down: the readings 1, 1, 0 give one down edge and one up edge.
    const bool down = value != 0;
    if (down == deviceDown_) return;
    deviceDown_ = down;
    if (onEdge_) onEdge_(down);
}

}  // namespace kestramond
