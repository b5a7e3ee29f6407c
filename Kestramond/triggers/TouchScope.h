#pragma once

// Stand-in for the developer touch scope window until trackpad input is built.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class TouchScope {
public:
    static TouchScope& shared() {
        static TouchScope& instance = *new TouchScope;
        return instance;
    }

    void show() { StandInCalls::record("TouchScope.show"); }

    // Whether the scope is on; `toggle` flips it (no window here) and is recorded.
    static bool enabled() { return state(); }
    void toggle() {
        state() = !state();
        StandInCalls::record(std::string("TouchScope.toggle ") + (state() ? "on" : "off"));
    }

private:
    static bool& state() {
        static bool& on = *[] {
            auto* made = new bool(false);
            platform::ResetHooks::add("TouchScope.enabled", [made] { *made = false; });
            return made;
        }();
        return on;
    }
};

}  // namespace kestramond
