#pragma once

// Stand-in for the developer touch scope window until trackpad input is built.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class TouchScope {
public:
    static TouchScope& shared() {
        static TouchScope& instance = *new TouchScope;
        return instance;
    }

    void show() { StandInCalls::record("TouchScope.show"); }
};

}  // namespace kestramond
