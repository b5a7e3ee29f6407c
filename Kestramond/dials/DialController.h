#pragma once

// Stand-in for the dial readouts until the dials are built: reading a glance level records the
// read (which starts the readout's background refresh in the real one) and answers the last known
// level, none yet.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct DialController {
    enum class Readout { volume, brightness, keyboardLight };

    static double glanceLevel(Readout readout) {
        static constexpr const char* names[] = {"volume", "brightness", "keyboardLight"};
        StandInCalls::record(std::string("DialController.glanceLevel ") +
                             names[static_cast<int>(readout)]);
        return 0;
    }
};

}  // namespace kestramond
