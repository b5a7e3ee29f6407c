#pragma once

// The loudness scale shared by the sound player and the stored volume. A prepared sound is kept
// lifted by its headroom (at most 4/3, its peak at most 0.99) and played at loudness ÷ headroom,
// so the slider at 0.75 plays every sound at its own level and at 1 up to 4/3 louder.

namespace kestramond {

struct SoundHeadroom {
    static constexpr double top = 4.0 / 3.0;
    static constexpr double today = 0.75;
    static constexpr float ceiling = 0.99f;

    // full × (slider within 0…1 × 4/3); a slider that is not a number counts as 1.
    static float loudness(float full, double slider);
    // 0.99 ÷ peak within 1…4/3; 1 for a peak of 0 or less.
    static float extra(float peak);
    // loudness ÷ extra (when extra ≥ 1), within 0…1.
    static float playerVolume(float loudness, float extra);
    // A volume stored on the older scale, on today's.
    static double migrated(double old);
};

}  // namespace kestramond
