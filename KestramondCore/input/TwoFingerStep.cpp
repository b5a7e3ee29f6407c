#include "KestramondCore/input/TwoFingerStep.h"

#include <cmath>

namespace kestramond {

int TwoFingerStep::step(State& state, double delta, bool isMomentum, double now,
                        double stepThreshold, double stepCooldown) {
    if (now < state.coolingUntil) {
        state.accum = 0;
        return 0;
    }
    // A scroll delta that is not a finite number would poison the sum for good.
    if (isMomentum || delta == 0 || !std::isfinite(delta)) return 0;
    bool sameWay = state.accum == 0 || (state.accum > 0) == (delta > 0);
    state.accum = sameWay ? state.accum + delta : delta;
    if (std::abs(state.accum) < stepThreshold) return 0;
    int direction = state.accum > 0 ? 1 : -1;
    state.accum = 0;
    state.coolingUntil = now + stepCooldown;
    return direction;
}

}  // namespace kestramond
