/*
 * Takes media keys and the lock shortcut out of the posted events and turns them into calls on the
 * sound, media, light and login objects. `postEvent` asks `handled` first: an event it claims goes
 * no further, and any other goes to the backend before, or nowhere if there is none. `mediaKey`
 * picks the action and the step, and `nudgeLight` serves both lights. A sound or light call that
 * fails gives a notice.
 */
#include "Platform/linux/LinuxKeys.h"

#include <algorithm>
#include <cmath>

#include "Platform/system/Brightness.h"

namespace platform::linux {

namespace {

constexpr std::int16_t kKeysMediaSubtype = 8;
constexpr std::int64_t kKeysPressState = 0xA;
constexpr std::uint64_t kKeysShift = 0x20000, kKeysControl = 0x40000, kKeysOption = 0x80000,
                        kKeysCommand = 0x100000;
constexpr std::uint64_t kKeysModifiers = kKeysShift | kKeysControl | kKeysOption | kKeysCommand;
constexpr std::uint16_t kKeysQ = 12;
// The media key types macOS numbers them by.
constexpr std::int32_t kKeysSoundUp = 0, kKeysSoundDown = 1, kKeysBrightnessUp = 2,
                       kKeysBrightnessDown = 3, kKeysMute = 7, kKeysPlay = 16, kKeysNext = 17,
                       kKeysPrevious = 18, kKeysIlluminationUp = 21, kKeysIlluminationDown = 22;

}  // namespace

// Acts as well as tests: true means the event is used up. Releases of the listed media keys are
// claimed too, without acting, so the backend before is not handed a release whose press it never
// saw.
bool LinuxKeys::handled(const Event& event) {
    if (event.type == EventType::systemDefined && event.subtype == kKeysMediaSubtype) {
        // Bits 16 to 31 hold the key type and bits 8 to 15 the state: 0x100A00 is type 16, play,
        // with state 0xA, a press.
        const auto type = static_cast<std::int32_t>((event.data1 >> 16) & 0xFFFF);
        switch (type) {
            case kKeysSoundUp:
            case kKeysSoundDown:
            case kKeysBrightnessUp:
            case kKeysBrightnessDown:
            case kKeysMute:
            case kKeysPlay:
            case kKeysNext:
            case kKeysPrevious:
            case kKeysIlluminationUp:
            case kKeysIlluminationDown:
                if (((event.data1 >> 8) & 0xFF) == kKeysPressState) mediaKey(type, event.flags);
                return true;
            default:
                return false;
        }
    }
    // The mask ignores other flag bits, but Shift or Option held as well makes it another
    // shortcut.
    if ((event.type == EventType::keyDown || event.type == EventType::keyUp) &&
        event.keyCode == kKeysQ && (event.flags & kKeysModifiers) == (kKeysControl | kKeysCommand)) {
        if (event.type == EventType::keyDown) login_.lock();
        return true;
    }
    return false;
}

void LinuxKeys::mediaKey(std::int32_t type, std::uint64_t flags) {
    // Shift and Option must both be held for the quarter step; one alone leaves the full step.
    const bool quarter = (flags & (kKeysShift | kKeysOption)) == (kKeysShift | kKeysOption);
    const double step = quarter ? kStep / 4 : kStep;
    bool done = true;
    switch (type) {
        case kKeysSoundUp:
            done = sound_.stepVolume(step);
            break;
        case kKeysSoundDown:
            done = sound_.stepVolume(-step);
            break;
        case kKeysMute:
            done = sound_.toggleMute();
            break;
        case kKeysPlay:
            media_.send(LinuxMedia::Command::playPause);
            return;
        case kKeysNext:
            media_.send(LinuxMedia::Command::next);
            return;
        case kKeysPrevious:
            media_.send(LinuxMedia::Command::previous);
            return;
        case kKeysBrightnessUp:
        case kKeysBrightnessDown:
            nudgeLight(true, type == kKeysBrightnessUp ? step : -step);
            return;
        case kKeysIlluminationUp:
        case kKeysIlluminationDown:
            nudgeLight(false, type == kKeysIlluminationUp ? step : -step);
            return;
        default:
            return;
    }
    // Only the sound cases get here; the others have returned.
    if (!done && notice_) notice_(kNoSound);
}

void LinuxKeys::nudgeLight(bool display, double by) {
    bool done = false;
    if (display) {
        if (auto control = DisplayBrightness::load()) {
            float level = 0;
            // Both calls return 0 on success. The sum is held to 0..1, so 0.98 raised by 0.05
            // gives 1.
            if (control->brightness(0, level) == 0)
                done = control->setBrightness(
                           0, static_cast<float>(std::clamp(level + by, 0.0, 1.0))) == 0;
        }
    } else if (auto control = KeyboardBacklight::load()) {
        const auto ids = control->ids();
        if (!ids.empty()) {
            const float level = control->brightness(ids.front());
            // NaN would pass through the clamp unchanged, so a level that is not finite counts as
            // failure.
            if (std::isfinite(level))
                done = control->setBrightness(
                    static_cast<float>(std::clamp(static_cast<double>(level) + by, 0.0, 1.0)),
                    ids.front());
        }
    }
    if (!done && notice_) notice_(display ? kNoBacklight : kNoKeyboardLight);
}

void LinuxKeys::postEvent(const Event& event, Location location) {
    if (handled(event)) return;
    if (before_) before_->postEvent(event, location);
}

// The backend before makes the event that it may later be given to post; the base class serves
// when there is none.
std::optional<Event> LinuxKeys::makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    if (before_) return before_->makeKeyboardEvent(keyCode, keyDown);
    return EventPost::makeKeyboardEvent(keyCode, keyDown);
}

}  // namespace platform::linux
