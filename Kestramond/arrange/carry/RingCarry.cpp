#include "Kestramond/arrange/carry/RingCarry.h"

namespace kestramond {

RingCarry::RingCarry(RingSession& session) : RingPart(session) {}

RingCarry::~RingCarry() {
    menuDialIdle_.invalidate();
}

}  // namespace kestramond
