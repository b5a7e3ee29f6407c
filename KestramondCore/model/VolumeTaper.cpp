/*
 * Converts a volume level to linear gain, with out-of-range levels held to silence or full gain.
 */
#include "KestramondCore/model/VolumeTaper.h"

#include <cmath>

namespace kestramond {

double VolumeTaper::gain(double level, double rangeDB) {
    if (std::isnan(level) || level < 0) return 0;
    if (level == 0) return 0;
    if (level >= 1) return 1;
    // Level 0.5 with a 60 dB range gives 10^(-1.5), about 0.032.
    return std::pow(10.0, -(1 - level) * rangeDB / 20);
}

}  // namespace kestramond
