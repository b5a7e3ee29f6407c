#pragma once

// Stand-in for the developer strip-zone panels until the strips are built.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class StripZones {
public:
    static StripZones& shared() {
        static StripZones& instance = *[] {
            auto* made = new StripZones;
            platform::ResetHooks::add("StripZones", [made] { made->showing_ = false; });
            return made;
        }();
        return instance;
    }

    void show() {
        StandInCalls::record("StripZones.show");
        showing_ = true;
    }

    // Whether the zone panels show (no panels here); `toggle` flips it and is recorded.
    bool isShowing() const { return showing_; }
    void toggle() {
        showing_ = !showing_;
        StandInCalls::record(std::string("StripZones.toggle ") + (showing_ ? "on" : "off"));
    }

private:
    bool showing_ = false;
};

}  // namespace kestramond
