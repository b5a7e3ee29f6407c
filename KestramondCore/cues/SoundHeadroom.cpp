/*
 * Converts between the volume slider, a sound's headroom and the player's volume, clamping the
 * slider and the final volume to 0…1.
 */
#include "KestramondCore/cues/SoundHeadroom.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

float SoundHeadroom::loudness(float full, double slider) {
    const double s = std::isnan(slider) ? 1.0 : std::clamp(slider, 0.0, 1.0);
    return full * static_cast<float>(s * top);
}

float SoundHeadroom::extra(float peak) {
    if (!(peak > 0)) return 1;
    // A peak of 0.9 gives 1.1; a peak of 0.5 would give 1.98 and is held to 4/3.
    return std::max(std::min(ceiling / peak, static_cast<float>(top)), 1.0f);
}

float SoundHeadroom::playerVolume(float loudness, float extra) {
    const float level = extra >= 1 ? loudness / extra : loudness;
    return std::clamp(level, 0.0f, 1.0f);
}

double SoundHeadroom::migrated(double old) {
    return std::clamp(old, 0.0, 1.0) * today;
}

}  // namespace kestramond
