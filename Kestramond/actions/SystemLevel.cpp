/*
 * Reads and nudges three machine levels through the platform's audio, display and keyboard
 * controls. Volume asks the audio hardware for the default device on each call, while the two
 * light controls sit in one shared holder that looks each of them up on first need. The nudges
 * read, pass the sum through the same clamp and write, so a failed reading ends a nudge before
 * anything is set. Failure is reported as an empty optional or false.
 */
#include "Kestramond/actions/SystemLevel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/appkit/Screen.h"
#include "Platform/audio/AudioHardware.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/system/Brightness.h"

namespace kestramond {

namespace {

// The light controls, each resolved on first use and kept, found or not.
struct SystemLevelLights {
    // Each control has its own flag, so asking for the display does not load the keyboard control.
    std::once_flag displayOnce;
    std::shared_ptr<platform::DisplayBrightness> display;
    std::once_flag keyboardOnce;
    std::shared_ptr<platform::KeyboardBacklight> keyboard;
    // Empty when the control loaded but listed no backlight, so callers test this as well as the
    // pointer.
    std::optional<std::uint64_t> keyboardID;
};

std::atomic<SystemLevelLights*>& systemLevelLightsSlot() {
    static std::atomic<SystemLevelLights*>& slot = *[] {
        // The slot is never freed, so the reset hook can keep using it; a reset swaps only the
        // holder inside and deletes the old one.
        auto* made = new std::atomic<SystemLevelLights*>(new SystemLevelLights);
        // Each test starts on a machine whose controls have not been looked up yet.
        platform::ResetHooks::add("SystemLevel.lights",
                                  [made] { delete made->exchange(new SystemLevelLights); });
        return made;
    }();
    return slot;
}

platform::DisplayBrightness* systemLevelDisplay() {
    SystemLevelLights& lights = *systemLevelLightsSlot().load();
    std::call_once(lights.displayOnce,
                   [&] { lights.display = platform::DisplayBrightness::load(); });
    return lights.display.get();
}

SystemLevelLights& systemLevelKeyboard() {
    SystemLevelLights& lights = *systemLevelLightsSlot().load();
    // Threads that arrive during the first lookup wait here until it ends, so none sees the
    // control before its ID is settled.
    std::call_once(lights.keyboardOnce, [&] {
        lights.keyboard = platform::KeyboardBacklight::load();
        if (!lights.keyboard) return;
        const auto ids = lights.keyboard->ids();
        // The first backlight listed stands for the keyboard: IDs 7 and 9 give 7.
        if (!ids.empty()) lights.keyboardID = ids.front();
    });
    return lights;
}

std::uint32_t systemLevelMainDisplay() {
    auto screen = platform::Screen::primary();
    return screen ? screen->displayID : 0;
}

std::optional<platform::AudioObjectID> systemLevelOutputDevice() {
    platform::AudioObjectID device = platform::kAudioObjectUnknown;
    // An unknown device reported without an error counts as no device too.
    if (platform::AudioHardware::shared().defaultOutputDevice(device) !=
            platform::kAudioHardwareNoError ||
        device == platform::kAudioObjectUnknown)
        return std::nullopt;
    return device;
}

}  // namespace

double SystemLevel::clamped(double current, double delta) {
    const double level = current + delta;
    // NaN compares false with both bounds and would otherwise be returned, hence the explicit
    // test. 0.95 + 0.1 gives 1 and 0.03 - 0.1 gives 0.
    if (std::isnan(level) || level < 0) return 0;
    if (level > 1) return 1;
    return level;
}

std::optional<double> SystemLevel::volume() {
    auto device = systemLevelOutputDevice();
    if (!device) return std::nullopt;
    float level = 0;
    if (platform::AudioHardware::shared().virtualMainVolume(*device, level) !=
        platform::kAudioHardwareNoError)
        return std::nullopt;
    return static_cast<double>(level);
}

std::optional<double> SystemLevel::displayBrightness() {
    platform::DisplayBrightness* display = systemLevelDisplay();
    if (!display) return std::nullopt;
    float level = 0;
    if (display->brightness(systemLevelMainDisplay(), level) != 0) return std::nullopt;
    return static_cast<double>(level);
}

std::optional<double> SystemLevel::keyboardBrightness() {
    SystemLevelLights& lights = systemLevelKeyboard();
    if (!lights.keyboard || !lights.keyboardID) return std::nullopt;
    const double level = lights.keyboard->brightness(*lights.keyboardID);
    // std::clamp would let NaN through and turn infinity into 1, so neither counts as a reading; a
    // finite 1.02 reads as 1.
    if (!std::isfinite(level)) return std::nullopt;
    return std::clamp(level, 0.0, 1.0);
}

bool SystemLevel::nudgeVolume(double by) {
    const auto current = volume();
    if (!current) return false;
    auto device = systemLevelOutputDevice();
    if (!device) return false;
    return platform::AudioHardware::shared().setVirtualMainVolume(
               *device, static_cast<float>(clamped(*current, by))) ==
           platform::kAudioHardwareNoError;
}

bool SystemLevel::nudgeBrightness(double by) {
    platform::DisplayBrightness* display = systemLevelDisplay();
    if (!display) return false;
    // Taken once, so the reading and the write address the same display even if the main one
    // changes in between.
    const std::uint32_t main = systemLevelMainDisplay();
    float current = 0;
    if (display->brightness(main, current) != 0) return false;
    return display->setBrightness(main, static_cast<float>(clamped(current, by))) == 0;
}

bool SystemLevel::nudgeKeyboardBrightness(double by) {
    SystemLevelLights& lights = systemLevelKeyboard();
    if (!lights.keyboard || !lights.keyboardID) return false;
    const auto current = keyboardBrightness();
    if (!current) return false;
    return lights.keyboard->setBrightness(static_cast<float>(clamped(*current, by)),
                                          *lights.keyboardID);
}

}  // namespace kestramond
