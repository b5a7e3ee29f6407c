#pragma once

// The simulated machine's own preference domains that the program reads by name: the keyboard
// shortcuts of "com.apple.symbolichotkeys" as a freshly set up machine has them (some on, some
// off, one without parameters). Installed by the test fixture; the executable installs none.

#include <string_view>

namespace platform::sim {

struct SimSystemDefaults {
    static constexpr std::string_view kSymbolicHotkeysDomain = "com.apple.symbolichotkeys";
    // The domain file's bytes: one object with "AppleSymbolicHotKeys".
    static std::string_view symbolicHotkeysBytes();
    // Puts the domains above in place of whatever suites were there.
    static void install();
};

}  // namespace platform::sim
