#pragma once

// The trackpad's haptics: single pulses and timed patterns of pulses on the haptic actuator of the
// multitouch trackpad. Everything that talks to the actuator runs on the serial queue
// "kestramond.haptics", so callers never wait for the device. The actuator is found and opened by
// the first pulse and kept; a refused pulse reopens it once. A newer pattern drops the pulses of
// an older one that are still waiting. Every operation may be called from any thread and returns
// at once; `feel` reads the live configuration, so it is called on the main thread.

#include <cstdint>
#include <span>
#include <string>

#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/HapticPattern.h"

namespace platform {
class SerialQueue;
}

namespace kestramond {

struct Haptics {
    static constexpr const char* kQueueLabel = "kestramond.haptics";

    // The moment as the user configured it: nothing when it is switched off (a running pattern
    // goes on), else its stored pattern (sanitized) or its default pulse.
    static void feel(HapticFeel moment);
    // The first pulse at once, each later one after its wait (deadlines counted from now); drops
    // what an earlier pattern still had waiting. An empty list does nothing at all.
    static void play(std::span<const HapticStep> steps);
    // One pulse with the actuator's two extra values, outside the patterns; logs the status.
    static void lab(std::int32_t pulse, float a, float b);
    // One pulse on the queue, outside the patterns.
    static void actuate(std::int32_t pulse);

    static platform::SerialQueue& hapticQueue();
    // The feel's id, as the configuration's feel maps key it.
    static std::string id(HapticFeel moment) { return std::string(moment.id()); }
};

}  // namespace kestramond
