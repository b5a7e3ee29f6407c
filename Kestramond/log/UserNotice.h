#pragma once

// A short notice for the user from a floor below the program's toast (the configuration store's
// refusals, a system action's switch, the trigger engine's hints). `info` is a refusal or
// information capsule, live for `hold` seconds (beside the pointer when `atPointer`); `plain` a
// capsule with a symbol at the top of the screen that counts as no refusal. The app-wide toast
// shows them: the app shell fills in both at start-up, and before that a notice shows nothing.
// Main thread.

#include <optional>
#include <string>

namespace kestramond {

struct UserNotice {
    static inline void (*showInfo)(const std::string& text, double hold, bool atPointer) = nullptr;
    static inline void (*showPlain)(const std::string& text,
                                    const std::optional<std::string>& symbol,
                                    double hold) = nullptr;

    static void info(const std::string& text, double hold, bool atPointer) {
        if (showInfo) showInfo(text, hold, atPointer);
    }
    static void plain(const std::string& text, const std::optional<std::string>& symbol,
                      double hold) {
        if (showPlain) showPlain(text, symbol, hold);
    }
};

}  // namespace kestramond
