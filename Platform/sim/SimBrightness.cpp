/*
 * Simulates the display and keyboard light controls on top of one shared `State`. The test-facing
 * setters change that state directly, while the handles returned by `loadDisplay` and
 * `loadKeyboard` read and write it as an app would. Because the handles share ownership of the
 * state, a setter's change reaches handles that are already loaded. Writes through a handle are
 * journaled; changes made through the setters are not.
 */
#include "Platform/sim/SimBrightness.h"

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

// Held by the backend and by each loaded handle, so it can outlive the `SimBrightness` that made
// it. The desktop is only referenced and must outlive every handle that still writes.
struct SimBrightness::State {
    explicit State(Desktop& d) : desktop(d) {}
    Desktop& desktop;
    mutable std::mutex mutex;
    bool displayMissing = false;
    // None makes reads fail, which is separate from `displayMissing`, where no handle is given out
    // at all.
    std::optional<float> display = 0.6f;
    bool displayRefuses = false;
    bool keyboardMissing = false;
    std::vector<std::uint64_t> keyboardIds{1};
    float keyboard = 0.5f;
    bool keyboardRefuses = false;
};

namespace {

constexpr std::int32_t kSimBrightnessFailed = -1;

class SimDisplayBrightness final : public DisplayBrightness {
public:
    explicit SimDisplayBrightness(std::shared_ptr<SimBrightness::State> state)
        : state_(std::move(state)) {}
    // The display id is ignored, since there is one level for all displays. On failure `value` is
    // left untouched.
    std::int32_t brightness(std::uint32_t, float& value) override {
        std::lock_guard lock(state_->mutex);
        if (!state_->display) return kSimBrightnessFailed;
        value = *state_->display;
        return 0;
    }
    std::int32_t setBrightness(std::uint32_t display, float value) override {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->displayRefuses) return kSimBrightnessFailed;
            // A write that lands also gives a level to a display that had none, so its reads
            // succeed from then on. The value is stored as given, without clamping.
            state_->display = value;
        }
        // Recorded after the inner block has released the lock, so the journal is never called
        // with the state locked. A refused write returns earlier and leaves no record.
        state_->desktop.journal().record(
            BrightnessSet{BrightnessSet::Light::display, display, value});
        return 0;
    }

private:
    std::shared_ptr<SimBrightness::State> state_;
};

class SimKeyboardBacklight final : public KeyboardBacklight {
public:
    explicit SimKeyboardBacklight(std::shared_ptr<SimBrightness::State> state)
        : state_(std::move(state)) {}
    std::vector<std::uint64_t> ids() override {
        std::lock_guard lock(state_->mutex);
        return state_->keyboardIds;
    }
    // One level serves all keyboards: the id is not checked against `keyboardIds`, and a write to
    // one id is read back through any other.
    float brightness(std::uint64_t) override {
        std::lock_guard lock(state_->mutex);
        return state_->keyboard;
    }
    bool setBrightness(float value, std::uint64_t id) override {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->keyboardRefuses) return false;
            state_->keyboard = value;
        }
        state_->desktop.journal().record(BrightnessSet{BrightnessSet::Light::keyboard, id, value});
        return true;
    }

private:
    std::shared_ptr<SimBrightness::State> state_;
};

}  // namespace

SimBrightness::SimBrightness(Desktop& desktop) : state_(std::make_shared<State>(desktop)) {}

// Clears the installed backend so that no pointer to this object stays behind, but only if
// `install` was called on it.
SimBrightness::~SimBrightness() {
    if (installed_) BrightnessBackend::install(nullptr);
}

void SimBrightness::install() {
    BrightnessBackend::install(this);
    installed_ = true;
}

// Takes effect at the next `loadDisplay`; a handle loaded earlier keeps working.
void SimBrightness::setDisplayMissing(bool missing) {
    std::lock_guard lock(state_->mutex);
    state_->displayMissing = missing;
}
// Accepts values outside 0 to 1 and non-finite ones unchanged, so tests can feed odd readings to
// the code that uses them.
void SimBrightness::setDisplayLevel(std::optional<float> level) {
    std::lock_guard lock(state_->mutex);
    state_->display = level;
}
std::optional<float> SimBrightness::displayLevel() const {
    std::lock_guard lock(state_->mutex);
    return state_->display;
}
void SimBrightness::refuseDisplayWrites(bool refuse) {
    std::lock_guard lock(state_->mutex);
    state_->displayRefuses = refuse;
}
void SimBrightness::setKeyboardMissing(bool missing) {
    std::lock_guard lock(state_->mutex);
    state_->keyboardMissing = missing;
}
// An empty list simulates a backlight library that loads but reports no keyboard.
void SimBrightness::setKeyboardIDs(std::vector<std::uint64_t> ids) {
    std::lock_guard lock(state_->mutex);
    state_->keyboardIds = std::move(ids);
}
void SimBrightness::setKeyboardLevel(float level) {
    std::lock_guard lock(state_->mutex);
    state_->keyboard = level;
}
float SimBrightness::keyboardLevel() const {
    std::lock_guard lock(state_->mutex);
    return state_->keyboard;
}
void SimBrightness::refuseKeyboardWrites(bool refuse) {
    std::lock_guard lock(state_->mutex);
    state_->keyboardRefuses = refuse;
}

// Null stands for a library that can't be loaded. Otherwise each call makes a new handle over the
// same state, so two handles see each other's writes.
std::shared_ptr<DisplayBrightness> SimBrightness::loadDisplay() {
    std::lock_guard lock(state_->mutex);
    if (state_->displayMissing) return nullptr;
    return std::make_shared<SimDisplayBrightness>(state_);
}

std::shared_ptr<KeyboardBacklight> SimBrightness::loadKeyboard() {
    std::lock_guard lock(state_->mutex);
    if (state_->keyboardMissing) return nullptr;
    return std::make_shared<SimKeyboardBacklight>(state_);
}

}  // namespace platform::sim
