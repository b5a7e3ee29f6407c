#pragma once

// Stand-in for the trackpad monitor until trackpad input is built: the calibration switch the
// start-up sequence flips, and a record of restarts and stops.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"
#include "Platform/input/Event.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct TouchMonitor {
    static void restart() { StandInCalls::record("TouchMonitor.restart"); }
    static void stop() { StandInCalls::record("TouchMonitor.stop"); }

    // Called for each recognised four-finger tap with its position on the pad (0 to 1 on each
    // axis, y up), when the engine wants them. Main thread.
    static inline std::function<void(std::optional<platform::Point>)> onFourFingerTap;

    // The most contacts in the last 250 ms, and the fingers on the pad now (any thread). Tests
    // set them.
    static inline std::atomic<int> touchPeak{0};
    static inline std::atomic<int> fingersDown{0};
    // The fingers that landed together (of those down now, or of the last burst); here the
    // test's value, else the touch peak.
    static int landingCluster(bool amongDown) {
        (void)amongDown;
        const int set = landingClusterForTests.load();
        return set >= 0 ? set : touchPeak.load();
    }
    static inline std::atomic<int> landingClusterForTests{-1};
    // The ring has just opened: the monitor's tap recogniser reads it (any thread).
    static inline std::atomic<bool> menuOpenHint{false};

    // The burst flags, under `lock`: a click, a finger's travel and gesture frames during the
    // touch.
    static inline std::mutex lock;
    static inline bool clickDuringTouch = false;
    static inline bool movedDuringTouch = false;
    static inline int burstGestureFrames = 0;

    // The touching fingers of one gesture frame (tap thread): counted here.
    static void noteTouches(std::span<const platform::GestureTouch> touches) {
        std::lock_guard guard(lock);
        notedTouches.emplace_back(touches.begin(), touches.end());
    }
    static inline std::vector<std::vector<platform::GestureTouch>> notedTouches;  // under `lock`

    static void resetForTests() {
        touchPeak = 0;
        anyFingerTapWanted = false;
        available = true;
        onFingerTap = nullptr;
        onRelease = nullptr;
        onTwist = nullptr;
        fingersDown = 0;
        landingClusterForTests = -1;
        menuOpenHint = false;
        std::lock_guard guard(lock);
        clickDuringTouch = movedDuringTouch = false;
        burstGestureFrames = 0;
        notedTouches.clear();
    }

    // Starting the monitor is recorded; `available` says whether a multitouch stream exists.
    static void start() { StandInCalls::record("TouchMonitor.start"); }
    static inline bool available = true;
    // Main thread: a multi-finger tap (count, place on the pad), all fingers lifted, a two-finger
    // twist. Tests deliver them with `deliver…`.
    static inline std::function<void(int, std::optional<platform::Point>)> onFingerTap;
    static inline std::function<void()> onRelease;
    static inline std::function<void()> onTwist;
    static void deliverFingerTap(int fingers) {
        if (onFingerTap) onFingerTap(fingers, std::nullopt);
    }
    static void deliverLift() {
        if (onRelease) onRelease();
    }
    static void deliverTwist() {
        if (onTwist) onTwist();
    }

    // Whether finger taps are wanted while the hyper key is held (any thread).
    static inline std::atomic<bool> anyFingerTapWanted{false};

    // While on, the monitor logs one-finger contact frames for the calibration session.
    static inline std::atomic<bool> calibrating{false};

    // Restarts every multitouch device and returns how many there were: here, as many as a test
    // set in `repairableDevices()` (none at first).
    static int repairDevices() {
        StandInCalls::record("TouchMonitor.repairDevices");
        return repairableDevices();
    }
    static int& repairableDevices() {
        static int& count = *[] {
            auto* made = new int(0);
            platform::ResetHooks::add("TouchMonitor.repairableDevices", [made] { *made = 0; });
            return made;
        }();
        return count;
    }
};

}  // namespace kestramond
