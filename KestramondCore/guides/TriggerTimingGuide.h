#pragma once

namespace kestramond {

// The timing windows of a held trigger key, as the guide beside the pointer shows them: a release
// up to `tapMark` is a tap, up to `total` only a swipe still opens, after that neither. The guide
// keeps its own copies of the trigger rules' tap ceiling and flick arm window.
struct TriggerTimingGuide {
    static constexpr double total = 0.4;
    static constexpr double tapMark = 0.25;
    // Where the mark sits along the ring, from its start: 1 − tapMark / total.
    static constexpr double markPosition = 0.375;
    static constexpr double fadeOut = 0.15;

    enum class Phase { tapOrSwipe, swipeOnly, over };

    // A boundary belongs to the earlier phase; a negative or NaN time is `over`.
    static Phase phase(double sincePress);
    // The fraction of the ring still drawn: 1 − t / total, clamped to 0…1 (NaN reads as 0).
    static double remaining(double sincePress);
    static bool shows(bool enabled, bool menuIsOpen, bool mouseButtonDown, bool tapOpens,
                      bool swipeOpens);
};

}  // namespace kestramond
