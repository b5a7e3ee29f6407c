#pragma once

namespace kestramond {

// The curve from an app's volume level (0 to 1) to the linear gain its audio tap multiplies every
// sample by: the level maps linearly onto decibels, from -rangeDB just above 0 up to 0 dB at 1,
// and level 0 is silence. Pure; any thread.
struct VolumeTaper {
    // The quietest audible level lies this far below full scale.
    static constexpr double defaultRangeDB = 63.5;

    static double gain(double level, double rangeDB);
};

}  // namespace kestramond
