#pragma once

// The driver-level remap behind the Caps Lock trigger and the hyper key: the chosen physical key
// is mapped to the keyboard's Application key, which the trigger engine recognises. Only this
// program's own entry of the keyboards' key mapping is touched; what other programs mapped stays.
// Whether the remap is applied, and for which key, is remembered in the user defaults, so a remap
// left by an earlier run is recognised. Main thread, but for `toggleCapsLockState`.

#include <cstdint>

namespace kestramond {

struct CapsLockTrigger {
    // The Caps Lock key: keyboard usage page 7, usage 0x39, packed as page × 2³² + usage.
    static constexpr std::uint64_t kCapsLockUsage = 0x700000039;
    static constexpr const char* kAppliedKey = "CapsLockTriggerRemapApplied";
    static constexpr const char* kUsageKey = "CapsLockTriggerRemapUsage";
    // Bundle identifier prefixes of the other remappers that take Caps Lock over.
    static constexpr const char* kConflictingBundlePrefixes[] = {"com.knollsoft.Hyperkey",
                                                                 "org.pqrs.Karabiner"};

    // Whether another key remapper that takes Caps Lock over is running. Cached; from the first
    // call on, every app launch or quit forgets the cached answer.
    static bool conflictingRemapperRunning();

    // Enabled: maps `sourceUsage` to the Application key, unless (without `force`) that very remap
    // is recorded as applied. Disabled: removes the remap when one is recorded as applied.
    static void syncRemap(bool enabled, std::uint64_t sourceUsage, bool force);

    // Flips the keyboards' Caps Lock lock state (the hyper key's quick press); silent when the
    // HID system cannot be reached. Tap thread.
    static void toggleCapsLockState();
};

}  // namespace kestramond
