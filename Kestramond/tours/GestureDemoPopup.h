#pragma once

// Stand-in for the gesture film popup until the tours are built: hiding it is recorded
// ("GestureDemoPopup.hide"); nothing shows.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class GestureDemoPopup {
public:
    static GestureDemoPopup& shared() {
        static GestureDemoPopup& instance = *new GestureDemoPopup;
        return instance;
    }
    void hide() { StandInCalls::record("GestureDemoPopup.hide"); }
};

}  // namespace kestramond
