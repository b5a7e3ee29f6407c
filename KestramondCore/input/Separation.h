#pragma once

namespace kestramond {

// Whether something that happens a while after an act of the ring is still that act's momentum;
// the grace is longer while the hand has not settled.
struct Separation {
    enum class Act {
        parkedFire,
        crossingCommit,
        crossingPass,
        openAnother,
        armPill,
        retractClose,
        closeByRetreat
    };

    static double grace(Act act);
    static double unsettledGrace(Act act);
    // `since`: seconds after the act. Bounds include equality; a time before the act is not its
    // momentum.
    static bool isMomentum(Act act, double since, bool handSettled);
};

}  // namespace kestramond
