#include "Kestramond/arrange/carry/RingCarry.h"

namespace kestramond {

RingCarry::RingCarry(RingSession& session) : RingPart(session) {}

RingCarry::~RingCarry() {
    menuDialIdle_.invalidate();
}

// The session's own objects reach this object through its port.
CarryPort& RingSession::carryPort() const {
    return ringCarry();
}

}  // namespace kestramond
