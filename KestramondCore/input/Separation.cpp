#include "KestramondCore/input/Separation.h"

namespace kestramond {

double Separation::grace(Act act) {
    switch (act) {
        case Act::parkedFire:
            return 0.6;
        case Act::crossingCommit:
            return 0.25;
        case Act::crossingPass:
            return 0.25;
        case Act::openAnother:
            return 0.3;
        case Act::armPill:
            return 0.3;
        case Act::retractClose:
            return 0.25;
        case Act::closeByRetreat:
            return 0.3;
    }
    return 0;
}

double Separation::unsettledGrace(Act act) {
    return act == Act::crossingCommit ? 0.8 : 0;
}

bool Separation::isMomentum(Act act, double since, bool handSettled) {
    // A clock that ran backwards (or a NaN) must not make a later event look like momentum.
    if (!(since >= 0)) return false;
    return since <= grace(act) || (!handSettled && since <= unsettledGrace(act));
}

}  // namespace kestramond
