#pragma once

// When Universal Control holds the keyboard, the ring shows on this Mac but cannot take the keys.
// At every open in that state the keyboard is handed back: another app of this desktop comes to
// the front, the Universal Control agent is ended, and the ring takes the key window again and
// keeps it for half a second. Main thread.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Window;
}

namespace kestramond {

struct KeyboardHandBack {
    static constexpr const char* kFallbackBundle = "com.apple.finder";
    static constexpr double kActivateCap = 0.08;
    static constexpr double kHoldSeconds = 0.5;

    // `menuIsOpen` answers whether the ring still shows.
    static void menuOpened(std::weak_ptr<platform::Window> ring, std::function<bool()> menuIsOpen);
    // Makes the ring key now and whenever it loses the key in the next half second.
    static void holdRingFocus(std::weak_ptr<platform::Window> ring,
                              std::function<bool()> menuIsOpen);
};

}  // namespace kestramond
