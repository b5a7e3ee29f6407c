#pragma once

// Stand-in for the phone remote until it is built: records the start request.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PhoneRemote {
public:
    static PhoneRemote& shared() {
        static PhoneRemote& instance = *[] {
            auto* made = new PhoneRemote;
            platform::ResetHooks::add("PhoneRemote", [made] { made->enabled_ = false; });
            return made;
        }();
        return instance;
    }

    void startIfEnabled() { StandInCalls::record("PhoneRemote.startIfEnabled"); }

    // The stored switch (no state file here); setting it is recorded.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) {
        enabled_ = on;
        StandInCalls::record(std::string("PhoneRemote.setEnabled ") + (on ? "on" : "off"));
    }

private:
    bool enabled_ = false;
};

}  // namespace kestramond
