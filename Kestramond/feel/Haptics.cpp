/*
 * Turns a moment, or a list of steps, into pulses on the trackpad's actuator. `feel` picks the
 * steps from the configuration and passes them to `play`, which takes a new generation number,
 * sends the first pulse and schedules the others with that number. A later `play` raises it, so
 * older pulses find a mismatch and end silently. Pulses reach the device only on the serial queue,
 * which needs no lock; the generation has one because callers' threads and the queue both use it.
 */
#include "Kestramond/feel/Haptics.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/input/Multitouch.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

constexpr const char* kCreateSymbol = "MTActuatorCreateFromDeviceID";
constexpr const char* kOpenSymbol = "MTActuatorOpen";
constexpr const char* kActuateSymbol = "MTActuatorActuate";

// What only the haptic queue touches: whether the entry points are there, and the actuator.
struct HapticsDevice {
    std::optional<bool> fns;  // resolved at the first pulse
    platform::MultitouchActuator actuator = nullptr;
};

// Allocated once and never destroyed, so work still queued at process exit does not meet a dead
// object.
HapticsDevice& hapticsDevice() {
    static auto& device = *new HapticsDevice;
    return device;
}

struct HapticsGeneration {
    std::mutex lock;
    std::int64_t generation = 0;
};

HapticsGeneration& hapticsGeneration() {
    static auto& g = *new HapticsGeneration;
    return g;
}

// Only the initialiser matters: it registers the reset hook before main runs.
[[maybe_unused]] const bool hapticsResetRegistered = [] {
    platform::ResetHooks::add("Haptics", [] {
        // The trackpads of the last test are gone: forget them without a word to them.
        hapticsDevice() = HapticsDevice{};
        std::lock_guard lock(hapticsGeneration().lock);
        hapticsGeneration().generation = 0;
    });
    return true;
}();

// The answer is kept even when it is false, so a failed lookup is not repeated for every pulse.
bool hapticsResolve(HapticsDevice& device) {
    if (!device.fns) {
        auto& mt = platform::Multitouch::shared();
        device.fns =
            mt.open() && mt.has(kCreateSymbol) && mt.has(kOpenSymbol) && mt.has(kActuateSymbol);
    }
    return *device.fns;
}

// The first trackpad whose actuator opens, or none.
platform::MultitouchActuator hapticsOpenActuator() {
    auto& mt = platform::Multitouch::shared();
    for (std::uint64_t id : mt.multitouchDeviceIDs()) {
        platform::MultitouchActuator actuator = mt.createActuator(id);
        if (!actuator) continue;
        // Zero means success. An actuator that does not open is released before the next trackpad
        // is tried.
        if (mt.openActuator(actuator) == 0) return actuator;
        mt.releaseActuator(actuator);
    }
    return nullptr;
}

void hapticsReplaceActuator(HapticsDevice& device) {
    if (device.actuator) platform::Multitouch::shared().releaseActuator(device.actuator);
    device.actuator = hapticsOpenActuator();
}

// Shortest text that reads back to the same float, with ".0" on whole values.
std::string hapticsFloatText(float value) {
    char text[32];
    // Nine significant digits are enough to bring back any float, so the loop always ends on a
    // faithful text: 0.5 stops at one digit, 1.25 at three.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    std::string out(text);
    // The letter n also catches "inf" and "nan", which must not get ".0".
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

std::int64_t hapticsCurrentGeneration() {
    std::lock_guard lock(hapticsGeneration().lock);
    return hapticsGeneration().generation;
}

}  // namespace

platform::SerialQueue& Haptics::hapticQueue() {
    static auto& queue = *new platform::SerialQueue(kQueueLabel);
    return queue;
}

void Haptics::feel(HapticFeel moment) {
    const RadialConfig& config = ConfigManager::shared().config();
    const std::string id(moment.id());
    if (config.hapticFeelsOff.contains(id)) return;
    auto stored = config.hapticPattern.find(id);
    if (stored == config.hapticPattern.end()) {
        // The common case, without building a list.
        const HapticStep one{moment.pulse(), 0};
        // The span points at a local, which is enough because `play` copies each pulse number
        // before it returns.
        play(std::span<const HapticStep>(&one, 1));
        return;
    }
    const auto steps = moment.steps(&stored->second);
    play(steps);
}

void Haptics::play(std::span<const HapticStep> steps) {
    // Leaves before the generation is raised, so a running pattern is not cut off.
    if (steps.empty()) return;
    std::int64_t token = 0;
    {
        std::lock_guard lock(hapticsGeneration().lock);
        token = ++hapticsGeneration().generation;
    }
    actuate(static_cast<std::int32_t>(steps.front().pulse));
    // Waits add up from the start: gaps of 0, 80 and 60 ms fire at 0, 80 and 140 ms.
    std::int64_t offset = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        offset += steps[i].gapMs;
        const auto pulse = static_cast<std::int32_t>(steps[i].pulse);
        hapticQueue().asyncAfter(static_cast<double>(offset) / 1000.0, [token, pulse] {
            // Checked when the wait is over, not when it is scheduled, as a newer pattern may have
            // begun in between.
            if (hapticsCurrentGeneration() == token) actuate(pulse);
        });
    }
}

void Haptics::actuate(std::int32_t pulse) {
    hapticQueue().async([pulse] {
        HapticsDevice& device = hapticsDevice();
        if (!hapticsResolve(device)) return;
        auto& mt = platform::Multitouch::shared();
        if (!device.actuator) device.actuator = hapticsOpenActuator();
        // Falls through both when no actuator could be opened and when a kept one refuses the
        // pulse, so either case gets one fresh attempt.
        if (device.actuator && mt.actuate(device.actuator, pulse, 0, 0, 0) == 0) return;
        hapticsReplaceActuator(device);
        if (!device.actuator) return;
        if (mt.actuate(device.actuator, pulse, 0, 0, 0) != 0)
            DebugLog::write([pulse] {
                return "[HAPTIC] actuate(" + std::to_string(pulse) + ") failed even after reopen";
            });
    });
}

void Haptics::lab(std::int32_t pulse, float a, float b) {
    hapticQueue().async([pulse, a, b] {
        HapticsDevice& device = hapticsDevice();
        if (!hapticsResolve(device)) return;
        // Unlike `actuate`, there is no reopening after a refusal, so the logged status belongs to
        // this single call.
        if (!device.actuator) device.actuator = hapticsOpenActuator();
        if (!device.actuator) return;
        const std::int32_t status =
            platform::Multitouch::shared().actuate(device.actuator, pulse, 0, a, b);
        DebugLog::write([=] {
            return "[HAPTIC] lab pulse " + std::to_string(pulse) + " a=" + hapticsFloatText(a) +
                   " b=" + hapticsFloatText(b) + " \u2192 " + std::to_string(status);
        });
    });
}

}  // namespace kestramond
