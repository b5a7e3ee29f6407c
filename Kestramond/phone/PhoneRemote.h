#pragma once

// Stand-in for the phone remote until it is built: records the start request.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class PhoneRemote {
public:
    static PhoneRemote& shared() {
        static PhoneRemote& instance = *new PhoneRemote;
        return instance;
    }

    void startIfEnabled() { StandInCalls::record("PhoneRemote.startIfEnabled"); }
};

}  // namespace kestramond
